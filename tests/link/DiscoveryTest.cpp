// Port discovery: which ports are opened, retried and dropped, and which one becomes the session.
#include "LinkFixture.h"
#include "link/PortDiscovery.h"

#include <QSerialPort>

#include <map>

namespace {

// List hands back a copy of whatever the test last put in ports.
class ListedPorts : public PortEnumerator {
public:
    std::vector<PortCandidate> List() override { return ports; }
    std::vector<PortCandidate> ports;
};

// In-memory lines behind the paths; a path listed in busy fails to open with its error code.
struct DiscoveryTest : testing::Test {
    // The opener records each path it is asked for and fails with the code from busy for those
    // listed there. Otherwise it makes a memory line and keeps the device end in ends, replacing
    // an older end for the same path. The factory wraps the line in a RecordingPort that shares
    // the pacer, and starts the session on the port's first "DeviceFound" event.
    DiscoveryTest()
        : discovery(
              listed,
              [this](const TString& path, uint32_t& errorCode) -> std::unique_ptr<SerialLine> {
                  opened.push_back(Utf8(path));
                  if (const auto failing = busy.find(Utf8(path)); failing != busy.end()) {
                      errorCode = failing->second;
                      return nullptr;
                  }
                  MemoryLinePair pair = MakeMemoryLine(&clock);
                  ends[Utf8(path)] = pair.end;
                  return std::move(pair.line);
              },
              [this](std::unique_ptr<SerialLine> line, const TString& name,
                     const TString& friendly) -> std::unique_ptr<ComPort> {
                  auto port =
                      std::make_unique<RecordingPort>(std::move(line), name, friendly, pacer);
                  // The raw pointer stays valid after the unique_ptr moves into discovery, because
                  // moving the owner does not move the port.
                  RecordingPort* raw = port.get();
                  port->onEvent = [this, raw](const std::string& event) {
                      if (event.starts_with("DeviceFound"))
                          StartSession(raw);
                  };
                  return port;
              }) {}

    // What the session does with the first port that answers.
    void StartSession(RecordingPort* found) {
        // Only the first port to answer becomes the session; later answers are ignored.
        if (session)
            return;
        // Take removes the port from discovery's ownership; the cast holds because the factory
        // makes only RecordingPort objects. DestroyAll then closes every other port, as the
        // first-answer test checks through the close counts.
        std::unique_ptr<ComPort> taken = discovery.Take(found);
        session.reset(static_cast<RecordingPort*>(taken.release()));
        discovery.DestroyAll();
    }

    struct Listed {
        const char* path;
        const char16_t* friendlyName;
        const char16_t* subsystem = u"";
    };
    // Replaces the whole list; the next Pass works from it alone.
    void List(std::vector<Listed> ports) {
        listed.ports.clear();
        for (const Listed& port : ports)
            listed.ports.push_back(
                {TString(port.path), TString(port.friendlyName), TString(port.subsystem)});
    }

    // Probes each port once, each with its own device, and lets them answer.
    void ProbeAndAnswer(std::map<std::string, DeviceModel*> devices) {
        // One hundred steps of 1 ms each, releasing at every step the writes the pacer holds that
        // are due by then.
        discovery.Probe();
        for (uint32_t ms = 0; ms < 100; ++ms) {
            clock.Advance(1);
            pacer.ReleaseDue();
        }
        // All writes reach the devices before any output comes back. PollAll runs after each
        // delivery, so among answering devices the first path in map order starts the session;
        // paths missing from the map get nothing.
        for (auto& [path, device] : devices) {
            for (const MemoryLineEnd::Written& write : ends[path]->TakeWritten())
                device->Receive(write.bytes.data(), write.bytes.size(), write.baud);
        }
        for (auto& [path, device] : devices) {
            ends[path]->Deliver(device->TakeOutput());
            discovery.PollAll();
        }
    }

    TempFolder folder;
    ManualClock clock;
    WritePacer pacer{clock};
    ListedPorts listed;
    std::vector<std::string> opened;
    std::map<std::string, uint32_t> busy;
    std::map<std::string, std::shared_ptr<MemoryLineEnd>> ends;
    std::unique_ptr<RecordingPort> session;
    // Declared last, so listed and the members its callbacks use already exist when it is
    // constructed.
    PortDiscovery discovery;
};

// Parallel and Bluetooth entries, rfcomm names, the bluetooth subsystem and a name without
// parentheses are not opened. "lpt adapter (COM9)" is still opened, and ports are found by the
// name in parentheses.
TEST_F(DiscoveryTest, ParallelAndBluetoothPortsAreNeverOpened) {
    List({{"/dev/lp0", u"Printer port (LPT1)"},
          {"/dev/rfcomm0", u"Standard Serial over Bluetooth link (COM7)"},
          {"/dev/rfcomm1", u"BLUETOOTH serial (COM8)"},
          {"/dev/lpt", u"lpt adapter (COM9)"},
          {"/dev/ttyUSB0", u"USB Serial Port (COM3)"},
          {"/dev/odd", u"No parentheses"},
          // Linux describes Bluetooth ports without the word: known by name and subsystem.
          {"/dev/rfcomm0", u" (rfcomm0)"},
          {"/dev/ttyACM4", u"Wireless link (ttyACM4)", u"bluetooth"},
          {"/dev/ttyUSB1", u"FT232R USB UART (ttyUSB1)", u"usb-serial"}});
    discovery.Pass();
    EXPECT_EQ(opened, (std::vector<std::string>{"/dev/lpt", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_NE(discovery.Find(TString(u"COM3")), nullptr);
    EXPECT_NE(discovery.Find(TString(u"COM9")), nullptr);
    EXPECT_EQ(discovery.Size(), 3u);
    // The entries that were passed over appear in the general log with their friendly names.
    const std::string log = folder.ReadFile("log.txt");
    EXPECT_NE(log.find("Standard Serial over Bluetooth link (COM7)\n"), std::string::npos);
    EXPECT_NE(log.find("No parentheses\n"), std::string::npos);
}

TEST_F(DiscoveryTest, ABusyPortIsTriedAgainEachPassAndGonePortsAreDropped) {
    List({{"/dev/ttyUSB0", u"USB Serial Port (COM3)"}, {"/dev/ttyUSB1", u"CH340 (COM4)"}});
    // The log shows the error as its number: OpenError is 3, PermissionError 2.
    busy = {{"/dev/ttyUSB1", QSerialPort::OpenError}};
    discovery.Pass();
    discovery.Pass();
    // The open port on ttyUSB0 is asked for only once over the two passes.
    EXPECT_EQ(opened, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB1"}))
        << "an open port is kept, a busy one tried again";
    EXPECT_EQ(discovery.Size(), 1u);
    const std::string log = folder.ReadFile("log.txt");
    EXPECT_NE(log.find("Error: Open COM4 - 3"), std::string::npos);

    busy.clear();
    discovery.Pass();
    EXPECT_EQ(discovery.Size(), 2u);

    List({{"/dev/ttyUSB1", u"CH340 (COM4)"}});
    // A port no longer listed is dropped: its line is closed once and no longer exists.
    discovery.Pass();
    EXPECT_EQ(discovery.Find(TString(u"COM3")), nullptr);
    EXPECT_EQ(ends["/dev/ttyUSB0"]->CloseCount(), 1);
    EXPECT_FALSE(ends["/dev/ttyUSB0"]->LineExists());
    EXPECT_NE(discovery.Find(TString(u"COM4")), nullptr);
}

TEST_F(DiscoveryTest, APortWhoseLineWentAwayIsOpenedAgain) {
    List({{"/dev/ttyUSB0", u"USB Serial Port (COM3)"}});
    discovery.Pass();
    // The line disappears under an open port; the next pass opens the same path again and replaces
    // its end in ends.
    ends["/dev/ttyUSB0"]->Unplug();
    discovery.Pass();
    EXPECT_EQ(opened, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB0"}));
    ASSERT_NE(discovery.Find(TString(u"COM3")), nullptr);
    EXPECT_TRUE(discovery.Find(TString(u"COM3"))->LineUsable());
    EXPECT_EQ(discovery.PortNames(), std::vector<TString>{TString(u"COM3")});
}

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // Searching again from at + 1 also counts overlapping occurrences.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(DiscoveryTest, AnOpenFailureIsLoggedOnceUntilItsReasonChangesOrThePortOpens) {
    SimpleLog generalLog; // keeps "log.txt" open between the passes, as the program does
    List({{"/dev/ttyUSB1", u"CH340 (ttyUSB1)"}});
    busy = {{"/dev/ttyUSB1", QSerialPort::OpenError}};
    for (int pass = 0; pass < 3; ++pass)
        discovery.Pass();
    std::string log = folder.ReadFile("log.txt");
    EXPECT_EQ(Occurrences(log, "Error: Open ttyUSB1 - 3"), 1);
    // The first failure logs both the error code and a sentence explaining it.
    EXPECT_EQ(Occurrences(log, "ttyUSB1 cannot be opened: the port is already open"), 1);

    // A different reason counts as a new failure and is logged once more.
    busy["/dev/ttyUSB1"] = QSerialPort::PermissionError;
    for (int pass = 0; pass < 3; ++pass)
        discovery.Pass();
    log = folder.ReadFile("log.txt");
    EXPECT_EQ(Occurrences(log, "Error: Open ttyUSB1 - 2"), 1);
#ifdef Q_OS_LINUX
    EXPECT_EQ(Occurrences(log, "dialout"), 1) << "a hint on how to be allowed to use the port";
#endif

    // Opened, then gone and back still refused: a new first failure.
    busy.clear();
    // The port opens, is then dropped while unlisted, and is refused again after it comes back, so
    // the code 2 line appears a second time.
    discovery.Pass();
    List({});
    discovery.Pass();
    List({{"/dev/ttyUSB1", u"CH340 (ttyUSB1)"}});
    busy = {{"/dev/ttyUSB1", QSerialPort::PermissionError}};
    discovery.Pass();
    discovery.Pass();
    EXPECT_EQ(Occurrences(folder.ReadFile("log.txt"), "Error: Open ttyUSB1 - 2"), 2);
}

TEST_F(DiscoveryTest, TheFirstPortThatAnswersBecomesTheSession) {
    List({{"/dev/ttyUSB0", u"USB Serial Port (COM3)"},
          {"/dev/ttyUSB1", u"CH340 (COM4)"},
          {"/dev/ttyUSB2", u"Modem (COM5)"}});
    // Only a DeviceModel built with answerBaud 115200 ignores the first probe; the two built
    // without options answer it.
    DeviceModel slow(DeviceOptions{.answerBaud = 115200});
    DeviceModel quick;
    DeviceModel second;
    discovery.Pass();
    // COM3's device only hears 115200; COM4 answers the first probe; the modem answers nothing.
    ProbeAndAnswer({{"/dev/ttyUSB0", &slow}, {"/dev/ttyUSB1", &quick}});
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(Utf8(session->PortName()), "COM4");
    EXPECT_EQ(Utf8(session->FriendlyName()), "CH340 (COM4)");
    EXPECT_TRUE(discovery.Empty());
    EXPECT_EQ(ends["/dev/ttyUSB0"]->CloseCount(), 1);
    EXPECT_EQ(ends["/dev/ttyUSB2"]->CloseCount(), 1);
    EXPECT_EQ(ends["/dev/ttyUSB1"]->CloseCount(), 0);
    // The session kept the rate of the first probe, and the device received that probe as one
    // empty command.
    EXPECT_EQ(session->BaudRate(), 9600);
    EXPECT_EQ(quick.ReceivedCommands(), std::vector<TString>{TString()});
    EXPECT_EQ(slow.ReceivedCommands().size(), 0u);
}

TEST_F(DiscoveryTest, ProbesAlternateTheRateUntilADeviceAnswers) {
    List({{"/dev/ttyUSB0", u"USB Serial Port (COM3)"}});
    DeviceModel fast(DeviceOptions{.answerBaud = 115200});
    // At most two passes: the first probe goes unanswered at 9600, and the next one, at 115200, is
    // answered.
    for (int pass = 0; pass < 2 && !session; ++pass) {
        discovery.Pass();
        ProbeAndAnswer({{"/dev/ttyUSB0", &fast}});
    }
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->BaudRate(), 115200);
    EXPECT_FALSE(session->BaudHunting());
}

TEST(SystemPortEnumeratorTest, VirtualPortsFromTheCommandLineAreCandidates) {
    // Each "--port" takes the argument after it; the trailing "--port" has none and adds nothing,
    // and "--other" is ignored.
    const QStringList arguments{"programmator", "--port",     "/tmp/ttyV0", "--other",
                                "--port",       "/dev/pts/7", "--port"};
    const std::vector<TString> paths = SystemPortEnumerator::VirtualPortsFromArguments(arguments);
    ASSERT_EQ(paths.size(), 2u);
    SystemPortEnumerator enumerator(paths);
    const std::vector<PortCandidate> listed = enumerator.List();
    ASSERT_GE(listed.size(), 2u) << "the machine's own ports come first";
    const PortCandidate& last = listed.back();
    EXPECT_EQ(Utf8(last.path), "/dev/pts/7");
    // A virtual port is described as "Virtual port (path)", so the name in parentheses is its
    // path.
    EXPECT_EQ(Utf8(last.friendlyName), "Virtual port (/dev/pts/7)");
    EXPECT_EQ(Utf8(last.friendlyName.Between(u'(', u')')), "/dev/pts/7");
    // Every candidate, the machine's own ports included, carries an opening parenthesis in its
    // friendly name.
    for (const PortCandidate& candidate : listed)
        EXPECT_GE(candidate.friendlyName.Find(TString(u"(")), 0);
}

// The subsystem is read from a tty class folder laid out as the kernel's /sys/class/tty.
TEST(SystemPortEnumeratorTest, TheSubsystemIsTheNameTheDeviceLinkPointsTo) {
    TempFolder folder;
    namespace fs = std::filesystem;
    const fs::path tty = folder / "class/tty";
    for (const char* bus : {"bluetooth", "usb-serial"})
        fs::create_directories(folder / "bus" / bus);
    for (const char* port : {"ttyACM4/device", "ttyUSB1/device", "pts3"})
        fs::create_directories(tty / port);
    // From the device folder, four levels up reach the temporary root, where the bus folders were
    // made.
    fs::create_directory_symlink("../../../../bus/bluetooth", tty / "ttyACM4/device/subsystem");
    fs::create_directory_symlink("../../../../bus/usb-serial", tty / "ttyUSB1/device/subsystem");

    const QString root = QString::fromStdString(tty.string());
    EXPECT_EQ(Utf8(TtySubsystem(QStringLiteral("ttyACM4"), root)), "bluetooth");
    EXPECT_EQ(Utf8(TtySubsystem(QStringLiteral("ttyUSB1"), root)), "usb-serial");
    // pts3 has no device folder and absent no folder at all, so both give an empty subsystem.
    EXPECT_EQ(Utf8(TtySubsystem(QStringLiteral("pts3"), root)), "");
    EXPECT_EQ(Utf8(TtySubsystem(QStringLiteral("absent"), root)), "");
}

} // namespace
