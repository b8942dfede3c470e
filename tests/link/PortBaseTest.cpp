// The line layer: fixed line mode, failures logged but never fatal, closing once.
#include "common/TempFolder.h"
#include "link/ComPortBase.h"
#include "link/MemorySerialLine.h"
#include "link/WritePacer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// Opens with 115200 baud and stop-bit code 2 passed to the base. It records each byte count the
// base reports.
class CountingPort : public ComPortBase {
public:
    CountingPort(MemoryLinePair pair, WritePacer& pacer)
        : ComPortBase(std::move(pair.line), TString(u"COM9"), TString(u"Port (COM9)"), 115200, 2,
                      pacer) {}
    void OnBytesAvailable(size_t count) override { counts.push_back(count); }
    std::vector<size_t> counts;
};

// The port's log.txt is read from `folder`.
struct PortBaseTest : testing::Test {
    TempFolder folder;
    ManualClock clock;
    WritePacer pacer{clock};
};

TEST_F(PortBaseTest, OpensInTheFixedModeAndClosesOnce) {
    MemoryLinePair pair = MakeMemoryLine();
    auto end = pair.end;
    {
        CountingPort port(std::move(pair), pacer);
        EXPECT_EQ(end->Baud(), 115200);
        EXPECT_EQ(end->StopBitsCode(), 2);
        EXPECT_TRUE(end->ControlLinesOn());
        EXPECT_EQ(port.BaudRate(), 115200);
        EXPECT_TRUE(port.BaudHunting());
        EXPECT_TRUE(port.EchoFlag());

        // With no bytes waiting, polling must not call the handler, not even with zero.
        port.PollInput();
        EXPECT_TRUE(port.counts.empty()) << "nothing waits, nothing is called";
    }
    EXPECT_EQ(end->CloseCount(), 1);
    const std::string log = folder.ReadFile("log.txt");
    EXPECT_NE(log.find("COM9:\topened\n"), std::string::npos);
    EXPECT_NE(log.find("COM9:\tclosed\n"), std::string::npos);
    // A clean open and close log no error at all.
    EXPECT_EQ(log.find("Error"), std::string::npos);
}

// Every line setting fails with its own code. The port must still open, store the baud rate,
// deliver input and close exactly once.
TEST_F(PortBaseTest, RejectedSettingsAreLoggedAndThePortStaysUsable) {
    MemoryLinePair pair = MakeMemoryLine();
    auto end = pair.end;
    end->faults = {
        .setMode = 22, .setControlLines = 10, .setBufferSizes = 12, .setBaudRate = 22, .close = 5};
    {
        CountingPort port(std::move(pair), pacer);
        EXPECT_EQ(port.BaudRate(), 115200);
        port.SetBaudRate(9600);
        EXPECT_EQ(port.BaudRate(), 9600) << "stored whatever the outcome";
        end->Deliver({1, 2, 3});
        port.PollInput();
        EXPECT_EQ(port.counts, std::vector<size_t>{3});
    }
    EXPECT_EQ(end->CloseCount(), 1);
    const std::string log = folder.ReadFile("log.txt");
    const auto mode = log.find("Error: SetCommState - 22");
    const auto controlLines = log.find("Error: SetCommState - 10");
    const auto buffers = log.find("Error: SetupComm - 12");
    const auto opened = log.find("opened");
    const auto close = log.find("Error: CloseHandle handle - 5");
    const auto closed = log.find("closed");
    ASSERT_NE(closed, std::string::npos);
    // Setting failures during opening are logged in the order mode, control lines, buffer sizes,
    // and all of them come before "opened". The close failure comes before "closed".
    EXPECT_LT(mode, controlLines);
    EXPECT_LT(controlLines, buffers);
    EXPECT_LT(buffers, opened);
    EXPECT_LT(opened, close);
    EXPECT_LT(close, closed);
    // Mode and baud rate share code 22, so searching after "opened" finds only the baud change's
    // failure.
    EXPECT_NE(log.find("Error: SetCommState - 22", opened), std::string::npos)
        << "the failed baud change";
}

TEST_F(PortBaseTest, ALineThatGoesAwayIsLoggedAndGivesNoMoreInput) {
    MemoryLinePair pair = MakeMemoryLine();
    auto end = pair.end;
    CountingPort port(std::move(pair), pacer);
    // A byte is still waiting when the line goes away. The failed read logs code 9, and the byte
    // is never reported.
    end->Deliver({1});
    end->Unplug(9);
    port.PollInput();
    EXPECT_TRUE(port.counts.empty());
    EXPECT_NE(folder.ReadFile("log.txt").find("Error: ReadFile - 9"), std::string::npos);
}

// A handler that fails once, as a reply handler may when it meets a programming error.
class ThrowingOncePort : public CountingPort {
public:
    using CountingPort::CountingPort;
    // std::exchange clears the flag and returns its old value, so only the first call throws.
    void OnBytesAvailable(size_t count) override {
        if (std::exchange(throwNext, false))
            throw std::runtime_error("handler failed");
        CountingPort::OnBytesAvailable(count);
    }
    bool throwNext = true;
};

TEST_F(PortBaseTest, InputStillArrivesAfterAHandlerThrew) {
    MemoryLinePair pair = MakeMemoryLine();
    auto end = pair.end;
    ThrowingOncePort port(std::move(pair), pacer);
    end->Deliver({1});
    // The exception escapes PollInput, and the byte it was reporting stays unread.
    EXPECT_THROW(port.PollInput(), std::runtime_error);
    end->Deliver({2});
    port.PollInput();
    // The second poll sees both waiting bytes, the left-over one and the new one, as a single
    // count of 2.
    EXPECT_EQ(port.counts, std::vector<size_t>{2});
}

} // namespace
