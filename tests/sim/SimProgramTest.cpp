// The korvan-sim program itself, talked to through its pseudo-terminal with plain termios calls
// as a serial port user would.
#include "common/TempFolder.h"
#include "sim/SimFrames.h"

#include <QCryptographicHash>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class SimProgramTest : public testing::Test {
protected:
    ~SimProgramTest() override {
        CloseSlave();
        if (simulator.state() != QProcess::NotRunning) {
            simulator.kill();
            simulator.waitForFinished(5000);
        }
    }

    // Starts the simulator and returns the pseudo-terminal path it printed first. Its built-in
    // radio peripherals stay silent unless the test asks for them, so replies come alone.
    std::string Start(const QStringList& arguments, bool radioReports = false) {
        simulator.setProgram(QStringLiteral(KORVAN_BINARY_DIR "/korvan-sim"));
        const QStringList quiet{QStringLiteral("--radio-interval"), QStringLiteral("0")};
        simulator.setArguments(radioReports ? arguments : quiet + arguments);
        simulator.setProcessChannelMode(QProcess::SeparateChannels);
        simulator.start();
        if (!simulator.waitForStarted(5000))
            return {};
        while (!simulator.canReadLine() && simulator.waitForReadyRead(5000)) {
        }
        const QString line = QString::fromLocal8Bit(simulator.readLine()).trimmed();
        if (!line.startsWith(QStringLiteral("port: ")))
            return {};
        return line.mid(6).toStdString();
    }

    bool OpenSlave(const std::string& path, speed_t speed) {
        slave = open(path.c_str(), O_RDWR | O_NOCTTY);
        return slave >= 0 && SetSpeed(speed);
    }

    // The programmer's line mode: raw, 8 data bits, two stop bits.
    bool SetSpeed(speed_t speed) {
        termios settings{};
        if (tcgetattr(slave, &settings) != 0)
            return false;
        cfmakeraw(&settings);
        settings.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
        cfsetspeed(&settings, speed);
        return tcsetattr(slave, TCSANOW, &settings) == 0;
    }

    void CloseSlave() {
        if (slave >= 0)
            close(slave);
        slave = -1;
    }

    // Sends one command and collects frames until a final one arrives or the time is up.
    DecodedOutput Exchange(const TString& command, std::chrono::milliseconds patience = 3000ms) {
        const std::vector<uint8_t> frame = CommandFrame(command);
        EXPECT_EQ(write(slave, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
        return Collect(patience, [](const DecodedOutput& output) {
            return !output.frames.empty() && output.frames.back().kind == 1;
        });
    }

    // Everything the device sends unasked within the time given.
    DecodedOutput Listen(std::chrono::milliseconds duration) {
        return Collect(duration, [](const DecodedOutput&) { return false; });
    }

    DecodedOutput Collect(std::chrono::milliseconds patience,
                          const std::function<bool(const DecodedOutput&)>& complete) {
        DecodedOutput output;
        ReceiveUntil(patience, [&](const std::vector<uint8_t>& received) {
            output = Decode(received);
            return complete(output);
        });
        return output;
    }

    // The boot loader's unframed bytes, up to the count expected.
    std::vector<uint8_t> WriteRaw(const std::vector<uint8_t>& bytes, size_t expected) {
        EXPECT_EQ(write(slave, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        return ReceiveUntil(3000ms, [expected](const std::vector<uint8_t>& received) {
            return received.size() >= expected;
        });
    }

    std::vector<uint8_t>
    ReceiveUntil(std::chrono::milliseconds patience,
                 const std::function<bool(const std::vector<uint8_t>&)>& complete) {
        std::vector<uint8_t> received;
        const auto deadline = Clock::now() + patience;
        for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            pollfd input{slave, POLLIN, 0};
            if (poll(&input, 1, static_cast<int>(left.count()) + 1) <= 0)
                continue;
            uint8_t buffer[512];
            const ssize_t count = read(slave, buffer, sizeof buffer);
            if (count <= 0)
                break;
            received.insert(received.end(), buffer, buffer + count);
            if (complete(received))
                break;
        }
        return received;
    }

    void StopAndExpectCleanExit() {
        simulator.terminate();
        ASSERT_TRUE(simulator.waitForFinished(5000));
        EXPECT_EQ(simulator.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(simulator.exitCode(), 0);
    }

    QProcess simulator;
    int slave = -1;
};

TEST_F(SimProgramTest, AnswersVersionThroughThePseudoTerminal) {
    const std::string port = Start({QStringLiteral("--hw"), QStringLiteral("414"),
                                    QStringLiteral("--config-version"), QStringLiteral("1.45")});
    ASSERT_FALSE(port.empty());
    ASSERT_TRUE(OpenSlave(port, B9600));

    const DecodedOutput presence = Exchange(TString());
    ASSERT_EQ(presence.frames.size(), 1u);
    EXPECT_EQ(presence.frames[0].payload[0], 0x01);

    const DecodedOutput version = Exchange(u" ver");
    ASSERT_EQ(version.frames.size(), 1u);
    EXPECT_EQ(version.frames[0].Text(), TString(u"ver: Korvan GSM Конфигурация 1.45 HV414"));
    EXPECT_EQ(version.frames[0].kind, 1);
    EXPECT_EQ(version.frames[0].flags, 0);

    // The programmer closes and reopens its port: the line must still be there.
    CloseSlave();
    ASSERT_TRUE(OpenSlave(port, B115200));
    EXPECT_EQ(Exchange(u" #S6?").Lines(), std::vector<TString>{TString(u"#S6:127")});

    StopAndExpectCleanExit();
    const QString log = QString::fromLocal8Bit(simulator.readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("<-- \" ver\""))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("9600 baud, 8 data bits, 2 stop bits")));
}

TEST_F(SimProgramTest, IgnoresFramesAtTheWrongRateWhenTheRateIsFixed) {
    const std::string port = Start({QStringLiteral("--baud"), QStringLiteral("115200")});
    ASSERT_FALSE(port.empty());
    ASSERT_TRUE(OpenSlave(port, B9600));
    EXPECT_TRUE(Exchange(u" ver", 500ms).frames.empty());

    ASSERT_TRUE(SetSpeed(B115200));
    EXPECT_EQ(Exchange(u" ver").frames.size(), 1u);
    StopAndExpectCleanExit();
}

// --store is the name the help shows; --params is kept for existing scripts.
TEST_F(SimProgramTest, StoredParametersOutliveTheSimulator) {
    TempFolder folder;
    for (const QString& option : {QStringLiteral("--store"), QStringLiteral("--params")}) {
        SCOPED_TRACE(option.toStdString());
        const QString file =
            QString::fromStdString((folder / option.mid(2).toStdString()).string());
        std::string port = Start({option, file});
        ASSERT_TRUE(OpenSlave(port, B115200));
        EXPECT_EQ(Exchange(u" #P40=(Склад 2)").Lines(),
                  std::vector<TString>{TString(u"#P40:Склад 2")});
        // Killed without a chance to save at exit: the write must already be in the file.
        simulator.kill();
        ASSERT_TRUE(simulator.waitForFinished(5000));
        CloseSlave();

        port = Start({option, file});
        ASSERT_TRUE(OpenSlave(port, B115200));
        EXPECT_EQ(Exchange(u" #P40?").Lines(), std::vector<TString>{TString(u"#P40:Склад 2")});
        EXPECT_EQ(Exchange(u" #P41=abc ").Lines(), std::vector<TString>{TString(u"#P41:abc")});
        StopAndExpectCleanExit();
        CloseSlave();

        port = Start({option, file});
        ASSERT_TRUE(OpenSlave(port, B115200));
        EXPECT_EQ(Exchange(u" #P40?").Lines(), std::vector<TString>{TString(u"#P40:Склад 2")});
        EXPECT_EQ(Exchange(u" #P41?").Lines(), std::vector<TString>{TString(u"#P41:abc")});
        StopAndExpectCleanExit();
        CloseSlave();
    }
}

// The device answers as soon as a frame is complete; a simulator that polls its line on a fixed
// step adds that step to every round trip.
TEST_F(SimProgramTest, AnswersWithoutAPollingStep) {
    const std::string port = Start({});
    ASSERT_TRUE(OpenSlave(port, B115200));
    const std::vector<TString> reply = Exchange(u" #P5?").Lines();
    ASSERT_EQ(reply.size(), 1u);

    constexpr int roundTrips = 50;
    const auto started = Clock::now();
    for (int i = 0; i < roundTrips; ++i)
        ASSERT_EQ(Exchange(u" #P5?").Lines(), reply);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    RecordProperty("microseconds_per_round_trip", static_cast<int>(elapsed.count() / roundTrips));
    EXPECT_LT(elapsed, 250ms) << elapsed.count() / roundTrips << " us per round trip";
    StopAndExpectCleanExit();
}

// The simulator sleeps until the programmer writes, yet what the device does on its own still
// happens on time.
TEST_F(SimProgramTest, RadioLinesArriveWhileTheProgrammerIsSilent) {
    const std::string port =
        Start({QStringLiteral("--radio-every"), QStringLiteral("100"),
               QStringLiteral("--radio-line"), QStringLiteral("#R:!1! AM :1$")});
    ASSERT_TRUE(OpenSlave(port, B115200));
    // Other programs on this machine may probe pseudo-terminals too: count only the radio lines.
    const std::vector<TString> lines = Listen(1000ms).Lines();
    EXPECT_GE(std::count(lines.begin(), lines.end(), TString(u"#R:!1! AM :1$")), 5);
    StopAndExpectCleanExit();
}

// Started plainly, the simulator gives the programmer's radio tab three devices to show.
TEST_F(SimProgramTest, BuiltInPeripheralsReportByDefaultAndDeletionsCanFail) {
    const std::string port = Start({QStringLiteral("--radio-delete-fails")}, true);
    ASSERT_TRUE(OpenSlave(port, B115200));
    std::vector<TString> captions;
    for (const TString& line : Listen(3300ms).Lines()) {
        if (line.StartsWith(u"#R:"))
            captions.push_back(line.SubString(3, line.Find(u" ") - 3));
    }
    for (const char16_t* caption : {u"!1!", u"!2!", u"%3%"})
        EXPECT_NE(std::find(captions.begin(), captions.end(), TString(caption)), captions.end())
            << ToCp1251(caption);

    const std::vector<TString> reply = Exchange(u" #S64=1").Lines();
    EXPECT_NE(std::find(reply.begin(), reply.end(), TString(u"#S64:1 1")), reply.end());
    StopAndExpectCleanExit();
}

TEST_F(SimProgramTest, CountdownsRunWhileTheLineIsIdle) {
    const std::string port = Start({});
    ASSERT_TRUE(OpenSlave(port, B115200));
    EXPECT_EQ(Exchange(u" #S0=1").Lines(), std::vector<TString>{TString(u"#S0:300")});
    Listen(300ms);
    const std::vector<TString> guard = Exchange(u" #S0?").Lines();
    ASSERT_EQ(guard.size(), 1u);
    EXPECT_LE(guard[0].SubString(4, guard[0].Length()).ToInt(), 297) << "tenths left to go";
    StopAndExpectCleanExit();
}

TEST_F(SimProgramTest, UnplugAfterClosesTheLineAndExits) {
    const std::string port = Start({QStringLiteral("--unplug-after"), QStringLiteral("1")});
    ASSERT_FALSE(port.empty());
    ASSERT_TRUE(simulator.waitForFinished(5000));
    EXPECT_EQ(simulator.exitCode(), 0);
    EXPECT_LT(open(port.c_str(), O_RDWR | O_NOCTTY), 0) << "the pseudo-terminal is gone";
}

// Firmware has no end mark: the boot loader starts it after a pause of its own, while the
// simulator waits on its line, and answers the programmer's next keep-alive.
TEST_F(SimProgramTest, PromptBootLoaderTakesFirmwareAndReturnsByItself) {
    const std::string port = Start({QStringLiteral("--hw"), QStringLiteral("50"),
                                    QStringLiteral("--reject-piece"), QStringLiteral("1")});
    ASSERT_TRUE(OpenSlave(port, B115200));
    const std::vector<uint8_t> restart = CommandFrame(u" ReStarT");
    EXPECT_EQ(WriteRaw(restart, restart.size()), restart);
    const std::vector<uint8_t> prompt{'U', 'P', 'd', 'a', 't', 'e', '>', 0};
    EXPECT_EQ(WriteRaw(prompt, 9).back(), 0x77);
    const std::vector<uint8_t> record{0x00, 0x03, 0xA1, 0xA2, 0xA3};
    EXPECT_EQ(WriteRaw(record, 6).back(), 0x00) << "--reject-piece 1";
    EXPECT_EQ(WriteRaw(record, 6).back(), 0x11);

    Listen(800ms);
    const DecodedOutput presence = Exchange(TString());
    ASSERT_EQ(presence.frames.size(), 1u);
    EXPECT_EQ(presence.frames[0].payload[0], 0x01);
    StopAndExpectCleanExit();
    const QString log = QString::fromLocal8Bit(simulator.readAllStandardError());
    // The accepted record, kept whole, identified so a caller can compare it with what it sent.
    const QByteArray image("\x00\x03\xA1\xA2\xA3", 5);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(
        log.contains(QStringLiteral("upload received: firmware, 5 bytes, sha256 ") + digest))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("--> 6 unframed bytes, the last 0x11")));
}

// The busy period ends while nobody writes: the simulator must wake for it.
TEST_F(SimProgramTest, BusyProfileLoaderSendsItsLastStatusUnasked) {
    const std::string port =
        Start({QStringLiteral("--hw"), QStringLiteral("50"), QStringLiteral("--busy"),
               QStringLiteral("300"), QStringLiteral("--capacity"), QStringLiteral("5000")});
    ASSERT_TRUE(OpenSlave(port, B115200));
    const std::vector<uint8_t> start{0x02, 'v', 0};
    const std::vector<uint8_t> startFrame = LinkFrame::Build(start.data(), start.size());
    const std::vector<uint8_t> reply{0x03, 0x00, 0x01, 0x88, 0x13, 0x00, 0x00};
    EXPECT_EQ(Decode(WriteRaw(startFrame, 16)).frames.at(0).payload, reply);
    const std::vector<uint8_t> block{0x01, 0x00, 0x41, 0xBE, 0x41};
    EXPECT_EQ(WriteRaw(block, 6).back(), 0x01);
    EXPECT_EQ(WriteRaw({0x00, 0x00}, 3).back(), 0x03);

    const auto busySince = Clock::now();
    const std::vector<uint8_t> done = ReceiveUntil(
        3000ms, [](const std::vector<uint8_t>& received) { return !received.empty(); });
    EXPECT_EQ(done, std::vector<uint8_t>{0x02});
    EXPECT_GE(Clock::now() - busySince, 250ms);
    StopAndExpectCleanExit();
}

TEST_F(SimProgramTest, RejectsABadRate) {
    simulator.start(QStringLiteral(KORVAN_BINARY_DIR "/korvan-sim"),
                    {QStringLiteral("--baud"), QStringLiteral("38400")});
    ASSERT_TRUE(simulator.waitForFinished(5000));
    EXPECT_EQ(simulator.exitCode(), 2);
    EXPECT_TRUE(simulator.readAllStandardOutput().isEmpty());
}

} // namespace
