// The command queue and the tick: retries, keep-alive, status poll, loss, baud hunting.
#include "LinkFixture.h"

#include <algorithm>

namespace {

// Exact payload matches only, in the order they were sent.
std::vector<uint32_t> TicksOf(const std::vector<SentFrame>& sent, const std::string& text) {
    std::vector<uint32_t> ticks;
    for (const SentFrame& frame : sent) {
        if (frame.payloadText == text)
            ticks.push_back(frame.tick);
    }
    return ticks;
}

// Answers the probe, then nothing but the radio lines that keep the link busy.
struct MuteDeviceTest : LinkTest {
    // The radio lines keep input arriving, so these tests see retries and give-ups rather than the
    // loss of the device.
    MuteDeviceTest()
        : LinkTest(DeviceOptions{
              .stopAfterCommands = 1, .radioLines = {u"#R1 door"}, .radioEveryMs = 500}) {}
};

TEST_F(MuteDeviceTest, UnansweredCommandIsSentThreeTimes4000MsApartThenCounted) {
    Connect();
    port->Enqueue(TString(u" #P5?"), true, false);
    port->Enqueue(TString(u" #P6?"), true, false);
    TickFor(13000);
    // Sends at about 0, 4000 and 8000 ms, then NoReply at the next timeout, all within 13000 ms.
    const std::vector<uint32_t> sends = TicksOf(sent, " #P5?");
    ASSERT_EQ(sends.size(), 3u);
    for (size_t i = 1; i < sends.size(); ++i) {
        EXPECT_GT(sends[i] - sends[i - 1], 4000u);
        // A timeout is noticed only at a 100 ms tick, and the resend may then wait for pacing.
        EXPECT_LE(sends[i] - sends[i - 1], 4100u + 30u) << "next tick, plus pacing";
    }
    EXPECT_EQ(port->With("NoReply:"), std::vector<std::string>{"NoReply: #P5?"});
    EXPECT_EQ(TicksOf(sent, " #P6?").size(), 1u) << "the queue goes on after NoReply";
    const std::string log = LogText();
    size_t retries = 0;
    // Counts every occurrence, moving past each match found.
    for (auto at = log.find("\tRetry\n"); at != std::string::npos;
         at = log.find("\tRetry\n", at + 1))
        ++retries;
    // Three sends mean two retries.
    EXPECT_EQ(retries, 2u);
    // Every reply received is a radio line, not an answer to the command.
    EXPECT_EQ(port->With("Reply:").size(), port->With("Reply:#R1").size());
}

// TickFor(4200) passes the 4000 ms point at which a retry would come.
TEST_F(MuteDeviceTest, CommandsWithoutRetriesAndKeepAlivesAreGivenUpQuietly) {
    Connect();
    port->Enqueue(TString(u" ver"), true, false, ComPort::Retries::None);
    port->Enqueue(TString(u" #S63=1"), false, false);
    TickFor(4200);
    EXPECT_EQ(TicksOf(sent, " ver").size(), 1u);
    EXPECT_EQ(TicksOf(sent, " #S63=1").size(), 1u);
    EXPECT_TRUE(port->With("NoReply").empty());
    EXPECT_EQ(LogText().find("Retry"), std::string::npos);
}

TEST_F(MuteDeviceTest, AGivenUpCommandIsNotRevivedByACommandWithoutAwait) {
    Connect();
    port->Enqueue(TString(u" #S54?"), true, false);
    port->Enqueue(TString(u" #S63=1"), false, false);
    // 30 s covers three sends and the give-up, with time to spare.
    TickFor(30000);
    EXPECT_EQ(TicksOf(sent, " #S54?").size(), 3u);
    EXPECT_EQ(port->With("NoReply:").size(), 1u);
    // The command sent without awaiting a reply leaves nothing awaited.
    EXPECT_EQ(port->AwaitedCommand(), "");
}

TEST_F(LinkTest, CommandsWithoutAwaitGoOutBackToBackAndTheEndMarkerStaysHome) {
    Connect();
    port->events.clear();
    port->Enqueue(TString(u" #S63=60"), false, false);
    port->Enqueue(TString(u" #S63=0"), false, false);
    port->Enqueue(TString(u"end"), false, false);
    // Commands that await no reply are all sent inside Enqueue, with no tick needed.
    EXPECT_EQ(port->QueueLength(), 0u) << "one pump run sends them all";
    EXPECT_EQ(port->events,
              (std::vector<std::string>{"CommandSent", "CommandSent", "BatchDone", "CommandSent"}));
    Advance(100);
    Exchange();
    std::vector<std::string> texts = SentTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "end"), 0);
    // Keeps the last two texts, dropping the probes sent by Connect.
    texts.erase(texts.begin(), texts.end() - 2);
    EXPECT_EQ(texts, (std::vector<std::string>{" #S63=60", " #S63=0"}));
}

TEST_F(LinkTest, ACommandAwaitingItsReplyHoldsTheQueue) {
    Connect();
    // With the model detached, only the delivered lines answer.
    deviceAttached = false;
    port->Enqueue(TString(u" #P1?"), true, false);
    port->Enqueue(TString(u" #P2?"), true, false);
    DeliverLine("#P1:first part", false);
    Advance(100);
    Exchange();
    EXPECT_EQ(port->AwaitedCommand(), " #P1?") << "a frame that is not final completes nothing";
    EXPECT_EQ(port->QueueLength(), 1u);
    DeliverLine("#P1:done", true);
    // The final frame completes #P1? and sends #P2? at once, without waiting for a tick.
    EXPECT_EQ(port->AwaitedCommand(), " #P2?");
    EXPECT_EQ(port->QueueLength(), 0u);
}

// A reply's handler may ask the user a question and take long; what it queues waits until that
// reply is complete, and the command it answers is not taken for unanswered meanwhile.
TEST_F(LinkTest, ACommandQueuedFromAReplyHandlerWaitsForThatReplyToComplete) {
    // The device is detached, so the only reply is the line delivered below.
    Connect();
    deviceAttached = false;
    port->Enqueue(TString(u" #S54?"), true, false);
    port->onEvent = [this](const std::string& event) {
        if (event != "Reply:#S54:1")
            return;
        // 10 s passes inside the handler, longer than the 4000 ms retry timeout, yet no retry may
        // follow.
        clock.Advance(10000);
        port->Enqueue(TString(u" #S63=1"), false, false);
        port->Enqueue(TString(u" #P0?"), true, false);
        EXPECT_EQ(port->QueueLength(), 2u) << "nothing leaves while the reply is in hand";
    };
    DeliverLine("#S54:1", true);
    // Once the reply is complete, #S63=1 goes out and #P0? becomes the command awaited.
    EXPECT_EQ(port->AwaitedCommand(), " #P0?");
    Advance(100);
    Exchange();
    std::vector<std::string> texts = SentTexts();
    // The last three texts, after Connect's probes.
    texts.erase(texts.begin(), texts.end() - 3);
    EXPECT_EQ(texts, (std::vector<std::string>{" #S54?", " #S63=1", " #P0?"}));
    EXPECT_EQ(LogText().find("Retry"), std::string::npos);
}

TEST_F(LinkTest, AQuietLinkSendsTheKeepAliveAfterOneSecond) {
    Connect();
    sent.clear();
    deviceAttached = false;
    // Nine ticks in 900 ms send nothing. The tenth tick, at 1000 ms, sends the empty keep-alive.
    TickFor(900);
    EXPECT_TRUE(sent.empty());
    TickFor(100);
    ASSERT_EQ(SentTexts(), std::vector<std::string>{""});
    EXPECT_EQ(port->AwaitedCommand(), "ka");

    // The presence answer clears "ka" but does not run the pump.
    port->events.clear();
    port->Enqueue(TString(u" #S0?"), true, false);
    EXPECT_EQ(port->QueueLength(), 1u);
    // The presence answer frame, marked final.
    Deliver(DeviceFrame({0x01, 'K', 0}, true));
    EXPECT_EQ(port->AwaitedCommand(), "");
    EXPECT_EQ(port->QueueLength(), 1u);
    // The waiting command leaves at the next tick.
    TickFor(100);
    EXPECT_EQ(port->QueueLength(), 0u);
    EXPECT_EQ(SentTexts().back(), " #S0?");
}

TEST_F(LinkTest, StatusPollComesOnceASecondWhileTheQueueIsEmpty) {
    Connect();
    port->events.clear();
    // 3000 ms is three PollStatus calls, one per second.
    TickFor(3000);
    EXPECT_EQ(port->Count("PollStatus"), 3);
    port->Enqueue(TString(u" #P1?"), true, false);
    port->Enqueue(TString(u" #P2?"), true, false);
    // Detached, so #P1? stays awaited and #P2? stays queued for the rest of the test.
    deviceAttached = false;
    port->events.clear();
    TickFor(1000);
    EXPECT_EQ(port->Count("PollStatus"), 0) << "not while commands wait";
}

TEST_F(LinkTest, ASilentDeviceIsLostAfterSixSeconds) {
    Connect();
    deviceAttached = false;
    sent.clear();
    // Keep-alives go unanswered for 5900 ms without the device being lost, and the 6000 ms tick
    // loses it.
    TickFor(5900);
    EXPECT_EQ(port->Count("DeviceLost"), 0);
    EXPECT_GE(SentTexts().size(), 2u) << "keep-alives while waiting";
    TickFor(100);
    EXPECT_EQ(port->Count("DeviceLost"), 1);
    EXPECT_FALSE(port->DevicePresent());
    // Losing the device turns baud hunting back on.
    EXPECT_TRUE(port->BaudHunting());
    TickFor(1000);
    EXPECT_EQ(port->Count("DeviceLost"), 1) << "the tick does nothing without a device";
}

TEST_F(LinkTest, ALineThatWentAwayLosesTheDeviceAtTheNextTick) {
    Connect();
    // The line fails at once, yet the loss is reported only from Tick.
    end->Unplug();
    EXPECT_EQ(port->Count("DeviceLost"), 0);
    TickFor(100);
    EXPECT_EQ(port->Count("DeviceLost"), 1) << "no six seconds of silence first";
    EXPECT_TRUE(port->BaudHunting());
}

TEST_F(LinkTest, TheLossHandlerMayDestroyTheLink) {
    Connect();
    deviceAttached = false;
    // When the port is destroyed inside the handler, TickFor stops because `port` is null.
    port->onEvent = [&](const std::string& event) {
        if (event == "DeviceLost")
            port.reset();
    };
    TickFor(7000);
    EXPECT_EQ(port, nullptr);
}

struct SlowDeviceTest : LinkTest {
    SlowDeviceTest() : LinkTest(DeviceOptions{.answerBaud = 115200}) {}
};

TEST_F(SlowDeviceTest, HuntingAlternatesTheRateUntilTheDeviceAnswers) {
    // Four probes, with no Connect. Each one's answer is delivered before the next probe is sent.
    for (int probe = 0; probe < 4; ++probe) {
        port->SendText(TString());
        Advance(100);
        Exchange();
    }
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].baud, 9600);
    EXPECT_EQ(sent[1].baud, 115200);
    // The answer to the second probe, at 115200, arrives before the third probe is sent, so that
    // probe keeps 115200.
    EXPECT_EQ(sent[2].baud, 115200) << "found at 115200: hunting stops";
    EXPECT_EQ(sent[3].baud, 115200);
    EXPECT_EQ(port->events, std::vector<std::string>{"DeviceFound:Korvan"});
    EXPECT_EQ(port->BaudRate(), 115200);
}

} // namespace
