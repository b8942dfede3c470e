#include "session/DeviceTypes.h"
#include "session/SessionHarness.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Commands = std::vector<std::u16string>;

struct Identified {
    TString configVersion;
    TString hardwareVersion;
    int calls = 0;
};

void RecordIdentification(SessionHarness& harness, Identified& identified) {
    harness.session.handlers.identifyDevice = [&identified](const TString& config,
                                                            const TString& hardware) {
        identified.configVersion = config;
        identified.hardwareVersion = hardware;
        ++identified.calls;
    };
}

std::string LogText(const SessionHarness& harness) {
    std::ifstream file(harness.folder / "log.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(DeviceTypes, HardwareVersionsMapToListEntries) {
    const std::pair<const char16_t*, int> cases[] = {
        {u"406", 1}, {u"401", 2}, {u"402", 2}, {u"411", 2}, {u"412", 2}, {u"403", 3},
        {u"414", 4}, {u"-1", 0},  {u"0", 0},   {u"404", 0}, {u"", 0},
    };
    for (const auto& [hardware, index] : cases)
        EXPECT_EQ(DeviceTypeFromHardware(TString(hardware)), index)
            << QString::fromStdU16String(hardware).toStdString();
    EXPECT_EQ(DeviceTypeNames(),
              (QStringList{"Не известно", "Korvan K1", "Korvan K2", "Korvan K3", "Korvan K4"}));
}

TEST(Session, FoundDeviceStartsTheSessionAndIsIdentified) {
    SessionHarness harness(DeviceOptions{.hardwareVersion = 403, .configVersion = u"1.44"});
    Identified identified;
    RecordIdentification(harness, identified);
    ASSERT_TRUE(harness.RunUntilConnected());

    CPort* port = harness.session.ActivePort();
    EXPECT_TRUE(harness.discovery.Empty());
    EXPECT_EQ(harness.view.portLabel, "MEM0");
    EXPECT_TRUE(harness.view.connected);
    EXPECT_EQ(harness.view.portTimerMs, 100);
    EXPECT_FALSE(harness.view.deviceTypeListEnabled);
    EXPECT_TRUE(harness.view.waitWindowShown);
    EXPECT_FALSE(port->BaudHunting());

    harness.Run(1500);
    EXPECT_EQ(harness.Commands(), (Commands{u" ver", u" #S54?", u" #S63=1"}));
    EXPECT_EQ(harness.view.versionLabel.text(), "ver: Korvan GSM Конфигурация 1.44 HV403");
    EXPECT_EQ(identified.calls, 1);
    EXPECT_EQ(identified.configVersion, TString(u"1.44"));
    EXPECT_EQ(identified.hardwareVersion, TString(u"403"));
    EXPECT_EQ(port->ConfigVersion(), TString(u"1.44"));
    EXPECT_EQ(port->HardwareVersion(), 403);
    // The version line is no dispatched reply; the serial number's reply closes the wait window.
    EXPECT_FALSE(harness.view.waitWindowShown);
}

TEST(Session, VersionLinesWithoutHardwareOrConfiguration) {
    SessionHarness harness;
    Identified identified;
    RecordIdentification(harness, identified);
    harness.unanswered = {u" ver"};
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(1000); // " ver" goes out and stays unanswered

    harness.DeliverLine(TString(u"Версия ПО 2.1")); // no "Конфигурация": nothing changes
    EXPECT_EQ(identified.calls, 0);
    EXPECT_TRUE(harness.view.versionLabel.text().isEmpty());

    harness.DeliverLine(TString(u"ver: Конфигурация 1.58 без номера платы"));
    EXPECT_EQ(identified.calls, 1);
    EXPECT_EQ(identified.configVersion, TString(u"1.58"));
    EXPECT_EQ(identified.hardwareVersion, TString(u"-1"));
    EXPECT_EQ(DeviceTypeFromHardware(identified.hardwareVersion), 0);
}

TEST(Session, UnparsedVersionLineIsAskedForAgain) {
    SessionHarness harness;
    harness.unanswered = {u" ver"};
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(1000);
    harness.DeliverLine(TString(u"ver: 2.1"));
    harness.unanswered.clear();
    harness.Run(5000);
    const Commands commands = harness.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), u" ver"), 2);
    EXPECT_FALSE(harness.view.versionLabel.text().isEmpty());
}

TEST(Session, StatusPollsCycleOnlyOnTheMainPage) {
    SessionHarness harness;
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(1500); // identified: version and serial known
    ASSERT_FALSE(harness.view.SerialText().isEmpty());
    const size_t identifying = harness.Commands().size();

    harness.Run(4000);
    const Commands all = harness.Commands();
    const Commands polls(all.begin() + static_cast<std::ptrdiff_t>(identifying), all.end());
    EXPECT_EQ(polls, (Commands{u" gsm?", u" #S0?", u" #S6?", u" gsm?"}));

    harness.view.mainPageActive = false;
    const size_t before = harness.model.ReceivedCommands().size();
    harness.Run(10000);
    EXPECT_EQ(harness.Commands().size(), identifying + 4);
    // Only keep-alives went out, and they kept the session alive.
    EXPECT_GT(harness.model.ReceivedCommands().size(), before);
    EXPECT_NE(harness.session.ActivePort(), nullptr);

    harness.view.mainPageActive = true;
    harness.Run(1000);
    EXPECT_EQ(harness.Commands().back(), u" #S0?"); // the cycle goes on where it stopped
}

TEST(Session, RepliesAreDispatchedByKind) {
    SessionHarness harness;
    QStringList routed;
    const auto route = [&routed](const char* kind) {
        return [&routed, kind](const TString& line) {
            routed.append(QString(kind) + ":" + QString::fromStdU16String(line.Str()));
        };
    };
    harness.session.handlers.parameterReply = route("P");
    harness.session.handlers.statusReply = [&, fillSerial = harness.session.handlers.statusReply,
                                            routeStatus = route("S")](const TString& line) {
        fillSerial(line);
        routeStatus(line);
    };
    harness.session.handlers.radioReply = route("R");
    harness.session.handlers.gsmReply = route("G");
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(1500);
    routed.clear();
    harness.Run(1000); // the first status poll: " gsm?"
    EXPECT_EQ(routed, QStringList{"G:Уровень сигнала=17, Оператор=XYZ, 1"});

    routed.clear();
    for (const char16_t* line : {u"#P5:1", u"#S6:127", u"#R 12 3", u"#X", u"hello"})
        harness.DeliverLine(TString(line));
    EXPECT_EQ(routed, (QStringList{"P:#P5:1", "S:#S6:127", "R:#R 12 3"}));
    // Nothing was awaited: every line reached the terminal.
    EXPECT_TRUE(harness.view.receivedLines.endsWith("hello"));
}

TEST(Session, BatchDoneCountsUnansweredCommands) {
    DeviceOptions options;
    // Radio reports keep the line busy, so unanswered commands are retried instead of being
    // replaced by a keep-alive.
    options.radioLines = {u"#R1 test"};
    options.radioEveryMs = 500;
    SessionHarness harness(options);
    int rebuilds = 0;
    harness.session.handlers.batchDone = [&rebuilds] { ++rebuilds; };
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(2000);
    harness.view.mainPageActive = false; // no polls between the batch's commands

    harness.unanswered = {u" #P901?", u" #P902?", u" #P903?"};
    CPort* port = harness.session.ActivePort();
    port->ResetErrorCount();
    harness.view.batchProgressVisible = true;
    harness.view.sendEnabled = false;
    for (const char16_t* command : {u" #P901?", u" #P5?", u" #P902?", u" #P903?"})
        port->Enqueue(TString(command), true, false);
    port->Enqueue(TString(u"end"), false, false);
    harness.Run(40000);

    EXPECT_EQ(port->ErrorCount(), 3);
    EXPECT_EQ(harness.view.statusText, QString::fromUtf16(u"Готово \u0063 3 ошибками"));
    EXPECT_FALSE(harness.view.batchProgressVisible);
    EXPECT_TRUE(harness.view.sendEnabled);
    EXPECT_EQ(harness.view.batchProgress, 4); // the end marker comes after the bar is hidden
    EXPECT_EQ(rebuilds, 1);
    EXPECT_NE(LogText(harness).find("NoReply  #P902?"), std::string::npos);

    port->ResetErrorCount();
    harness.unanswered.clear();
    port->Enqueue(TString(u" #P5?"), true, false);
    port->Enqueue(TString(u"end"), false, false);
    harness.Run(1000);
    EXPECT_EQ(harness.view.statusText, "Готово");
    EXPECT_EQ(rebuilds, 2);
}

TEST(Session, SilenceEndsTheSessionAndDiscoveryStartsAgain) {
    SessionHarness harness;
    int saves = 0, radioClears = 0, ends = 0;
    bool linkAliveWhenSaved = false;
    harness.session.handlers.saveLastSettings = [&] {
        ++saves;
        linkAliveWhenSaved = harness.session.ActivePort() != nullptr;
    };
    harness.session.handlers.clearRadioDevices = [&] { ++radioClears; };
    harness.session.handlers.sessionEnded = [&] { ++ends; };
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(3500);
    const QPointer<CPort> first = harness.session.ActivePort();
    harness.view.statusText = "Готово";
    harness.view.batchProgressVisible = true;
    harness.view.sendEnabled = false;

    harness.silent = true;
    harness.Run(4500);
    EXPECT_NE(harness.session.ActivePort(), nullptr);
    harness.Run(2000);
    ASSERT_EQ(harness.session.ActivePort(), nullptr);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(linkAliveWhenSaved);
    EXPECT_EQ(radioClears, 1);
    EXPECT_EQ(ends, 1);
    const RecordingView& view = harness.view;
    EXPECT_EQ(view.portLabel, "");
    EXPECT_EQ(view.versionLabel.text(), "");
    EXPECT_EQ(view.serialField.text(), "");
    EXPECT_EQ(view.statusText, "");
    EXPECT_FALSE(view.connected);
    EXPECT_FALSE(view.batchProgressVisible);
    EXPECT_EQ(view.portTimerMs, 1000);
    EXPECT_TRUE(view.sendEnabled);
    EXPECT_FALSE(view.radioTabVisible);
    EXPECT_TRUE(view.deviceTypeListEnabled);

    harness.DeleteEndedLinks();
    EXPECT_TRUE(first.isNull());

    // The device answers again: a new line is opened and a new session identifies it.
    harness.silent = false;
    ASSERT_TRUE(harness.RunUntilConnected());
    EXPECT_EQ(harness.linesOpened, 2);
    EXPECT_EQ(harness.view.waitWindowsShown, 2);
    harness.Run(2000);
    EXPECT_FALSE(harness.view.versionLabel.text().isEmpty());
}

TEST(Session, UploadEndEmptiesTheVersionSoTheDeviceIsIdentifiedAgain) {
    SessionHarness harness;
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(2000);
    CPort* port = harness.session.ActivePort();
    harness.view.sendEnabled = false;
    port->SetUploadRange(40);
    port->SetUploadProgress(12);
    EXPECT_EQ(harness.view.uploadMaximum, 40);
    EXPECT_EQ(harness.view.uploadProgress, 12);

    port->UploadFinished(TString(u"Прошивка записана"));
    EXPECT_EQ(harness.view.uploadStatus, "Прошивка записана");
    EXPECT_EQ(harness.view.uploadProgress, 0);
    EXPECT_FALSE(harness.view.uploadCancelEnabled);
    EXPECT_TRUE(harness.view.sendEnabled);
    EXPECT_TRUE(harness.view.versionLabel.text().isEmpty());
    const size_t before = harness.Commands().size();
    harness.Run(1000);
    EXPECT_EQ(harness.Commands().at(before), u" ver");
    EXPECT_FALSE(harness.view.versionLabel.text().isEmpty());
}

// A boot-loader reply that completes the firmware: the session ends from inside the receiver,
// and the frames behind it in the same read must not reach the freed link.
class FinishingUpload : public LinkUpload {
public:
    explicit FinishingUpload(CPort& port) : port(port) {}
    void HandleRawReply(const uint8_t*, size_t) override {}
    void HandleUploadPayload(const uint8_t*, size_t) override { port.FirmwareDone(); }
    void UploadTick() override {}

private:
    CPort& port;
};

TEST(Session, FirmwareDoneEndsTheSessionInsideTheReceiver) {
    SessionHarness harness;
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(2000);
    CPort* port = harness.session.ActivePort();
    port->SetUpload(std::make_unique<FinishingUpload>(*port));
    const QPointer<CPort> watched = port;

    const uint8_t done[] = {0x45, 0x00};
    std::vector<uint8_t> bytes = LinkFrame::Build(done, sizeof done, 1, 0);
    const uint8_t line[] = {0x20, '#', 'S', '0', ':', '1', 0};
    const std::vector<uint8_t> after = LinkFrame::Build(line, sizeof line, 1, 0);
    bytes.insert(bytes.end(), after.begin(), after.end());
    harness.end->Deliver(bytes);
    QCoreApplication::processEvents();

    EXPECT_EQ(harness.session.ActivePort(), nullptr);
    EXPECT_EQ(harness.view.portTimerHeldMs, 10000);
    EXPECT_EQ(harness.view.portTimerMs, 1000);
    harness.DeleteEndedLinks();
    EXPECT_TRUE(watched.isNull());
    harness.Run(1000); // discovery again, on a fresh line
    EXPECT_EQ(harness.linesOpened, 2);
}

} // namespace
