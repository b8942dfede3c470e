// Write pacing: each write waits for the previous write's time on the wire, across all ports,
// and a baud change reaches the line right before its own frame.
#include "LinkFixture.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Two ports share one pacer. A write on either port waits for the previous write on any port.
// Worked: " ver" at 9600 takes 24 ms, so COM4's frame leaves 24 ms later. COM4's 15 bytes at
// 115200 take 11 ms, so the keep-alive leaves 11 ms after that.
TEST_F(LinkTest, EachWriteWaitsForThePreviousWritesTimeOnTheWire) {
    MemoryLinePair otherPair = MakeMemoryLine(&clock);
    auto otherEnd = otherPair.end;
    RecordingPort other(std::move(otherPair.line), TString(u"COM4"), TString(u"(COM4)"), pacer);
    port->SetBaudHunting(false);
    port->SetBaudRate(9600);
    other.SetBaudHunting(false);

    port->SendText(TString(u" ver"));  // 14 bytes at 9600: 14 + 10 ms
    other.SendText(TString(u" #S0?")); // 15 bytes at 115200: 1 + 10 ms
    port->SendText(TString());         // 10 bytes at 9600
    // Only the first write left at once. The other two are held.
    EXPECT_TRUE(pacer.HasQueued());
    Advance(100);
    Exchange();
    // Exchange reads only `end`, so COM4's writes are taken from its own line end.
    const auto otherWrites = otherEnd->TakeWritten();
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(otherWrites.size(), 1u);
    EXPECT_EQ(otherWrites[0].tick - sent[0].tick, 24u);
    EXPECT_EQ(sent[1].tick - otherWrites[0].tick, 11u);
    EXPECT_FALSE(pacer.HasQueued());
}

// Baud hunting is on by default. The device is detached before Exchange, so no answer stops the
// alternation.
TEST_F(LinkTest, ABaudChangeTravelsWithItsFrame) {
    // Hunting switches the rate before every frame; queued frames keep their own rates.
    for (int probe = 0; probe < 3; ++probe)
        port->SendText(TString());
    EXPECT_EQ(end->Baud(), 9600) << "the first frame went out at once, the others wait";
    Advance(100);
    deviceAttached = false;
    Exchange();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].baud, 9600);
    EXPECT_EQ(sent[1].baud, 115200);
    EXPECT_EQ(sent[2].baud, 9600);
    // The second frame waits for the first frame's duration at the first frame's rate: 100 bits at
    // 9600 is 10 ms, plus 10 ms, which gives 20.
    EXPECT_EQ(sent[1].tick - sent[0].tick, WritePacer::WriteDuration(10, 9600));
}

// The first probe leaves at once, and the second is held by the pacer.
TEST_F(LinkTest, QueuedWritesOfADestroyedPortAreDropped) {
    port->SendText(TString());
    port->SendText(TString());
    ASSERT_TRUE(pacer.HasQueued());
    port.reset();
    EXPECT_FALSE(pacer.HasQueued());
    Advance(100);
    // Only the write that left before the port was destroyed is on the line.
    EXPECT_EQ(end->TakeWritten().size(), 1u);
}

// Milliseconds are rounded down before the 10 ms is added: 140 bits at 9600 is 14.58 ms, which
// gives 14 + 10 = 24. 2640 bits at 115200 is 22.9 ms, which gives 32. At baud 0 the result is 1.
TEST(WritePacerTest, DurationIsTenBitsPerByteAtTheRatePlus10Ms) {
    EXPECT_EQ(WritePacer::WriteDuration(14, 9600), 24u);
    EXPECT_EQ(WritePacer::WriteDuration(264, 9600), 285u);
    EXPECT_EQ(WritePacer::WriteDuration(264, 115200), 32u);
    EXPECT_EQ(WritePacer::WriteDuration(10, 0), 1u);
}

// On a real clock, the held writes are released from the event loop by qWaitFor rather than inside
// SendText.
TEST(WritePacerTest, TheEventLoopReleasesHeldWritesWithoutSleeping) {
    TempFolder folder;
    SteadyClock steady;
    WritePacer pacer(steady);
    MemoryLinePair pair = MakeMemoryLine(&steady);
    auto end = pair.end;
    ComPort port(std::move(pair.line), TString(u"COM5"), TString(u"(COM5)"), pacer);
    QElapsedTimer sending;
    sending.start();
    port.SendText(TString(u" ver"));
    port.SendText(TString(u" ver"));
    port.SendText(TString(u" ver"));
    EXPECT_LT(sending.elapsed(), 20) << "sending returns at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pacer.HasQueued(); }, 2000));
    const auto writes = end->TakeWritten();
    ASSERT_EQ(writes.size(), 3u);
    // Each gap is at least the duration of the earlier write, at the rate that write used. Hunting
    // makes the rates 9600, 115200 and 9600.
    EXPECT_GE(writes[1].tick - writes[0].tick, WritePacer::WriteDuration(14, 9600));
    EXPECT_GE(writes[2].tick - writes[1].tick, WritePacer::WriteDuration(14, 115200));
    EXPECT_EQ(writes[1].baud, 115200);
    EXPECT_EQ(writes[2].baud, 9600);
}

// 200 characters plus a NUL plus 9 framing bytes make 210 bytes. At 9600 that is 218 + 10 = 228
// ms. Queued at 150 ms, the second frame should wait about 78 ms more, so the gap stays near 228
// ms and well under 378 ms.
TEST(WritePacerTest, AHeldWriteIsTimedFromThePreviousWriteNotFromItsQueueing) {
    TempFolder folder;
    SteadyClock steady;
    WritePacer pacer(steady);
    MemoryLinePair pair = MakeMemoryLine(&steady);
    auto end = pair.end;
    ComPort port(std::move(pair.line), TString(u"COM6"), TString(u"(COM6)"), pacer);
    port.SetBaudHunting(false);
    port.SetBaudRate(9600);
    const TString command(std::u16string(200, u'x')); // 210 bytes at 9600: 228 ms on the wire
    port.SendText(command);
    QTest::qWait(150); // the reply is handled late
    port.SendText(command);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pacer.HasQueued(); }, 2000));
    const auto writes = end->TakeWritten();
    ASSERT_EQ(writes.size(), 2u);
    const uint32_t apart = writes[1].tick - writes[0].tick;
    EXPECT_GE(apart, WritePacer::WriteDuration(210, 9600));
    EXPECT_LT(apart, 150 + WritePacer::WriteDuration(210, 9600))
        << "the line was free about 78 ms after the frame was queued";
}

} // namespace
