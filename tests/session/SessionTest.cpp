/*
 * Drives a DeviceSession through SessionHarness against the simulated device model on a manual
 * clock, and checks what the session sends and publishes. Tests run the harness for stretches of
 * simulated time, then compare the commands the model received, the SessionRecord fields and the
 * log file written into the harness folder. They cover identification from the version and serial
 * replies, the status-poll cycle, reply dispatch by prefix or command, counting of unanswered
 * commands in a batch, ending on silence with discovery starting again, and an upload that ends
 * the session from inside the receiver. Two table tests check the helpers that map hardware
 * versions and parse version lines.
 */
#include "session/DeviceTypes.h"
#include "session/SessionHarness.h"
#include "session/VersionLine.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Commands = std::vector<std::u16string>;

// The log is read whole in binary mode, so its exact bytes can be searched; a missing file gives
// an empty string.
std::string LogText(const SessionHarness& harness) {
    std::ifstream file(harness.folder / "log.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each hardware version string maps to an index into DeviceTypeNames. Unknown, negative, zero and
// empty versions all give 0, the first entry.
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
    // The model is built with hardware 403 and configuration 1.44, so values that match these can
    // only have come from the version reply.
    SessionHarness harness(DeviceOptions{.hardwareVersion = 403, .configVersion = u"1.44"});
    const SessionRecord& record = harness.record;
    ASSERT_TRUE(harness.RunUntilConnected());

    CPort* port = harness.session.ActivePort();
    // Discovery is empty once its port has been handed to the session.
    EXPECT_TRUE(harness.discovery.Empty());
    EXPECT_EQ(record.starts, 1);
    EXPECT_EQ(record.portName, "MEM0");
    // The timer runs at 100 ms while a session exists; the silence test sees it back at 1000 ms
    // after the session ends.
    EXPECT_EQ(harness.portTimer.Timer()->interval(), 100);
    EXPECT_FALSE(port->BaudHunting());

    harness.Run(1500);
    // Within 1.5 s identification sends exactly these three commands, in this order: the version
    // request, the serial request, then #S63=1.
    EXPECT_EQ(harness.Commands(), (Commands{u" ver", u" #S54?", u" #S63=1"}));
    EXPECT_EQ(record.versionLine, "ver: Korvan GSM Конфигурация 1.44 HV403");
    EXPECT_EQ(record.identifications, 1);
    EXPECT_EQ(record.configVersion, TString(u"1.44"));
    EXPECT_EQ(record.hardwareVersion, 403);
    EXPECT_EQ(harness.session.ConfigVersion(), TString(u"1.44"));
    EXPECT_EQ(harness.session.HardwareVersion(), 403);
    // The serial reaches the session through the harness's #S54: handler: from
    // "#S54:860000000000001", SubString(5, length - 5) keeps the fifteen digits.
    EXPECT_EQ(harness.session.SerialNumber(), TString(u"860000000000001"));
}

// An empty hardwareVersion means no hardware number was found after the configuration. When parsed
// is false, ParseVersionLine returns no value at all.
struct VersionCase {
    const char16_t* line;
    const char16_t* configVersion;
    std::optional<int32_t> hardwareVersion;
    bool parsed;
};

// The table shows the rules. The configuration follows Конфигурация, with or without a colon. HV
// is read only after the configuration: HV401 gives 401, HV4.06 gives 4, and a bare HV gives 0.
// Without Конфигурация the line does not parse.
TEST(VersionLine, ConfigurationAndHardwareVersions) {
    const VersionCase cases[] = {
        {u"ver: Korvan Конфигурация 1.58 HV401", u"1.58", 401, true},
        {u"Версия ПО 2.1 Конфигурация: 1.60.2, плата HV4.06", u"1.60.2", 4, true},
        {u"ver: Конфигурация 1.58", u"1.58", std::nullopt, true},
        {u"ver: Конфигурация 1.58 HV", u"1.58", 0, true},
        {u"ver: HV402 Конфигурация 1.57", u"1.57", std::nullopt, true},
        {u"ver: Конфигурация", u"", std::nullopt, true},
        {u"ver: Korvan HV401", u"", std::nullopt, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.line).toStdString());
        // Every line in the table counts as a version line even when it does not parse; a leading
        // space or a status reply does not.
        EXPECT_TRUE(IsVersionLine(TString(c.line)));
        const std::optional<VersionNumbers> numbers = ParseVersionLine(TString(c.line));
        ASSERT_EQ(numbers.has_value(), c.parsed);
        if (!numbers)
            continue;
        EXPECT_EQ(numbers->configVersion, TString(c.configVersion));
        EXPECT_EQ(numbers->hardwareVersion, c.hardwareVersion);
    }
    EXPECT_FALSE(IsVersionLine(TString(u" ver: Конфигурация 1.58")));
    EXPECT_FALSE(IsVersionLine(TString(u"#S54:1")));
}

TEST(Session, VersionLinesWithoutHardwareOrConfiguration) {
    SessionHarness harness;
    const SessionRecord& record = harness.record;
    // Leaving ver unanswered keeps the model from sending its own version line, so the lines
    // delivered below are the only ones the session sees.
    harness.unanswered = {u" ver"};
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(1000); // " ver" goes out and stays unanswered

    harness.DeliverLine(TString(u"Версия ПО 2.1")); // no "Конфигурация": nothing changes
    EXPECT_EQ(record.identifications, 0);
    EXPECT_TRUE(harness.session.VersionLine().IsEmpty());
    EXPECT_EQ(record.repliesArrived, 0) << "version lines never reach the dispatch";

    harness.DeliverLine(TString(u"ver: Конфигурация 1.58 без номера платы"));
    EXPECT_EQ(record.identifications, 1);
    EXPECT_EQ(record.configVersion, TString(u"1.58"));
    // A parsed line without HV still counts as an identification, with hardware -1, and that maps
    // to device type 0.
    EXPECT_EQ(record.hardwareVersion, -1);
    EXPECT_EQ(DeviceTypeFromHardware(TString(record.hardwareVersion)), 0);
}

// A version line without a configuration is not accepted. Once the device answers again the
// session asks ver a second time, and the two ver commands in the list prove that retry.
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
    EXPECT_FALSE(harness.session.VersionLine().IsEmpty());
}

// After identification the poll cycles through gsm?, #S0? and #S6?. Disabling it keeps the place
// in the cycle, so the first poll after re-enabling is #S0?.
TEST(Session, StatusPollsCycleOnlyOnTheMainPage) {
    SessionHarness harness;
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(1500); // identified: version and serial known
    ASSERT_FALSE(harness.session.SerialNumber().IsEmpty());
    const size_t identifying = harness.Commands().size();

    harness.Run(4000);
    const Commands all = harness.Commands();
    const Commands polls(all.begin() + static_cast<std::ptrdiff_t>(identifying), all.end());
    EXPECT_EQ(polls, (Commands{u" gsm?", u" #S0?", u" #S6?", u" gsm?"}));

    harness.session.SetStatusPollEnabled(false);
    const size_t before = harness.model.ReceivedCommands().size();
    harness.Run(10000);
    // A count of identifying + 4 means no poll was added during the ten disabled seconds.
    EXPECT_EQ(harness.Commands().size(), identifying + 4);
    // Only keep-alives went out, and they kept the session alive.
    EXPECT_GT(harness.model.ReceivedCommands().size(), before);
    EXPECT_NE(harness.session.ActivePort(), nullptr);

    harness.session.SetStatusPollEnabled(true);
    harness.Run(1000);
    EXPECT_EQ(harness.Commands().back(), u" #S0?"); // the cycle goes on where it stopped
}

// Handlers are registered by reply prefix with OnReply and by sent command with OnAnswer. The
// reply to gsm? goes to its answer handler, lines starting with #P, #S or #R go to theirs, and #X
// and hello reach none.
TEST(Session, RepliesAreDispatchedByKind) {
    SessionHarness harness;
    QStringList routed;
    const auto route = [&routed](const char* kind) {
        return [&routed, kind](const TString& line) {
            routed.append(QString(kind) + ":" + QString::fromStdU16String(line.Str()));
        };
    };
    const QObject receiver;
    harness.session.OnReply(TString(u"#P"), &receiver, route("P"));
    harness.session.OnReply(TString(u"#S"), &receiver, route("S"));
    harness.session.OnReply(TString(u"#R"), &receiver, route("R"));
    harness.session.OnAnswer(" gsm?", &receiver, route("G"));
    {
        // A receiver that is gone gets nothing.
        const QObject gone;
        // gone is destroyed at the end of this block, before any reply arrives, so its handler
        // must never run even though its # prefix matches every status line.
        harness.session.OnReply(TString(u"#"), &gone, route("gone"));
    }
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
    EXPECT_TRUE(harness.record.shownLines.endsWith("hello"));
}

// Four commands expect replies and three of them stay unanswered. After they time out, both
// ErrorCount and the BatchFinished argument must be 3.
TEST(Session, BatchDoneCountsUnansweredCommands) {
    DeviceOptions options;
    // Radio reports keep the line busy, so unanswered commands are retried instead of being
    // replaced by a keep-alive.
    options.radioLines = {u"#R1 test"};
    options.radioEveryMs = 500;
    SessionHarness harness(options);
    const SessionRecord& record = harness.record;
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(2000);
    harness.session.SetStatusPollEnabled(false); // no polls between the batch's commands

    harness.unanswered = {u" #P901?", u" #P902?", u" #P903?"};
    CPort* port = harness.session.ActivePort();
    port->ResetErrorCount();
    const int sentBefore = record.commandsSent;
    for (const char16_t* command : {u" #P901?", u" #P5?", u" #P902?", u" #P903?"})
        port->Enqueue(TString(command), true, false);
    // The end marker is queued without the reply flag; taking it from the queue finishes the batch
    // and publishes its error count.
    port->Enqueue(TString(u"end"), false, false);
    harness.Run(40000);

    EXPECT_EQ(port->ErrorCount(), 3);
    EXPECT_EQ(record.batchErrors, std::vector<int32_t>{3});
    // Every command taken from the queue counts, the end marker too (after the batch ended).
    EXPECT_EQ(record.commandsSent - sentBefore, 5);
    // The log names the command that went unanswered.
    EXPECT_NE(LogText(harness).find("NoReply  #P902?"), std::string::npos);

    port->ResetErrorCount();
    harness.unanswered.clear();
    port->Enqueue(TString(u" #P5?"), true, false);
    port->Enqueue(TString(u"end"), false, false);
    harness.Run(1000);
    // A second batch in which every command is answered reports 0, appended after the first
    // result.
    EXPECT_EQ(record.batchErrors, (std::vector<int32_t>{3, 0}));
}

// After 4.5 s of silence the session is still there, and after 6.5 s it has ended. Ending clears
// the version, serial and hardware, and the timer falls back to 1000 ms.
TEST(Session, SilenceEndsTheSessionAndDiscoveryStartsAgain) {
    SessionHarness harness;
    const SessionRecord& record = harness.record;
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(3500);
    const QPointer<CPort> first = harness.session.ActivePort();

    harness.silent = true;
    harness.Run(4500);
    EXPECT_NE(harness.session.ActivePort(), nullptr);
    harness.Run(2000);
    ASSERT_EQ(harness.session.ActivePort(), nullptr);
    EXPECT_EQ(record.endings, 1);
    EXPECT_TRUE(record.linkAliveWhenEnding) << "the last settings are saved from a live session";
    EXPECT_EQ(record.ends, 1);
    EXPECT_EQ(record.versionLine, "");
    EXPECT_EQ(record.serialNumber, "");
    EXPECT_EQ(harness.session.HardwareVersion(), -1);
    EXPECT_EQ(harness.portTimer.Timer()->interval(), 1000);

    // The ended port is deleted later, so it only disappears once the deferred deletes run.
    harness.DeleteEndedLinks();
    EXPECT_TRUE(first.isNull());

    // The device answers again: a new line is opened and a new session identifies it.
    harness.silent = false;
    ASSERT_TRUE(harness.RunUntilConnected());
    // A second line was opened because the first one went away with its port.
    EXPECT_EQ(harness.linesOpened, 2);
    EXPECT_EQ(record.starts, 2);
    harness.Run(2000);
    EXPECT_FALSE(record.versionLine.isEmpty());
}

// UploadFinished clears the version line, so the next second of ticks sends ver before anything
// else and a fresh version arrives.
TEST(Session, UploadEndEmptiesTheVersionSoTheDeviceIsIdentifiedAgain) {
    SessionHarness harness;
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(2000);
    CPort* port = harness.session.ActivePort();
    const SessionRecord& record = harness.record;
    port->ShowMessage(TString(u"Запись прошивки"));
    port->SetUploadRange(40);
    port->SetUploadProgress(12);
    EXPECT_EQ(record.uploadMessage, "Запись прошивки");
    EXPECT_EQ(record.uploadMaximum, 40);
    EXPECT_EQ(record.uploadProgress, 12);

    port->UploadFinished(TString(u"Прошивка записана"));
    EXPECT_EQ(record.uploadEnd, "Прошивка записана");
    EXPECT_TRUE(record.versionLine.isEmpty());
    const size_t before = harness.Commands().size();
    harness.Run(1000);
    // at(before) is the first command the device received after the upload ended.
    EXPECT_EQ(harness.Commands().at(before), u" ver");
    EXPECT_FALSE(record.versionLine.isEmpty());
}

// A boot-loader reply that completes the firmware: the session ends from inside the receiver,
// and the frames behind it in the same read must not reach the freed link.
class FinishingUpload : public LinkUpload {
public:
    explicit FinishingUpload(CPort& port) : port(port) {}
    bool Running() const override { return true; }
    bool TakesRawBytes() const override { return false; }
    bool ClaimsPayload(uint8_t kind) const override { return kind == 0x45; }
    void HandleRawReply(const uint8_t*, size_t) override {}
    // FirmwareDone is called from inside payload handling, that is, while the port is still
    // working through the read.
    void HandleUploadPayload(const uint8_t*, size_t) override { port.FirmwareDone(); }
    void UploadTick() override {}
    void LineActive() override {}

private:
    CPort& port;
};

// The done payload and a status line arrive in a single read. After FirmwareDone the session has
// no port and the timer is held for 10 s at a 1000 ms interval. Discovery opens no line until the
// hold has passed.
TEST(Session, FirmwareDoneEndsTheSessionInsideTheReceiver) {
    SessionHarness harness;
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(2000);
    CPort* port = harness.session.ActivePort();
    port->SetUpload(std::make_unique<FinishingUpload>(*port));
    const QPointer<CPort> watched = port;

    const uint8_t done[] = {0x45, 0x00};
    // The frame is built with flags 1 and 0, like a final device frame, and carries the kind that
    // FinishingUpload claims.
    std::vector<uint8_t> bytes = LinkFrame::Build(done, sizeof done, 1, 0);
    // This second frame is built by hand and must not be dispatched once the session has ended
    // inside the first one.
    const uint8_t line[] = {0x20, '#', 'S', '0', ':', '1', 0};
    const std::vector<uint8_t> after = LinkFrame::Build(line, sizeof line, 1, 0);
    bytes.insert(bytes.end(), after.begin(), after.end());
    harness.end->Deliver(bytes);
    // processEvents runs the announced read, in which both frames are found.
    QCoreApplication::processEvents();

    EXPECT_EQ(harness.session.ActivePort(), nullptr);
    EXPECT_EQ(harness.record.portTimerHeldMs, 10000);
    EXPECT_TRUE(harness.portTimer.Held());
    EXPECT_EQ(harness.portTimer.Timer()->interval(), 1000);
    harness.DeleteEndedLinks();
    EXPECT_TRUE(watched.isNull());
    // Nine seconds still fall inside the 10 s hold; the next two seconds pass it.
    harness.Run(9000);
    EXPECT_EQ(harness.linesOpened, 1) << "discovery waits while the device restarts";
    harness.Run(2000); // discovery again, on a fresh line
    EXPECT_EQ(harness.linesOpened, 2);
}

} // namespace
