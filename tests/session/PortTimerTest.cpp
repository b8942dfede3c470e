#include "session/SessionHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(PortTimer, SecondBeatFollowsTheClockNotTheInterval) {
    SessionHarness harness;
    PortTimer& timer = harness.portTimer;
    int beats = 0;
    timer.SetSecondHandler([&beats] { ++beats; });

    harness.Run(3000); // idle: one run a second
    EXPECT_EQ(beats, 3);
    ASSERT_TRUE(harness.RunUntilConnected());
    const int atConnection = beats;
    harness.Run(5000); // session: ten runs a second, still one beat a second
    EXPECT_EQ(beats - atConnection, 5);

    // A run late by 2.5 s makes up one second per run, so the count does not drift.
    beats = 0;
    harness.Advance(2500);
    timer.Timer1Timer();
    timer.Timer1Timer();
    timer.Timer1Timer();
    EXPECT_EQ(beats, 2);
}

TEST(PortTimer, HeldTimerStaysStoppedAfterItsRun) {
    SessionHarness harness;
    PortTimer& timer = harness.portTimer;
    timer.Hold(10000);
    EXPECT_FALSE(timer.Timer()->isActive());
    timer.Timer1Timer();
    EXPECT_FALSE(timer.Timer()->isActive());
    EXPECT_TRUE(timer.Held());

    timer.Stop();
    EXPECT_FALSE(timer.Held());
    timer.Timer1Timer();
    EXPECT_FALSE(timer.Timer()->isActive());
}

// The window reports an exception that escapes a handler and goes on: the timer must go on too.
TEST(PortTimer, RunsOnAfterAHandlerThrows) {
    SessionHarness harness;
    ASSERT_TRUE(harness.RunUntilConnected());
    harness.Run(2000);
    PortTimer& timer = harness.portTimer;
    bool throwOnce = true;
    timer.SetSecondHandler([&throwOnce] {
        if (std::exchange(throwOnce, false))
            throw std::runtime_error("handler failed");
    });
    harness.Advance(1000);
    EXPECT_THROW(timer.Timer1Timer(), std::runtime_error);
    EXPECT_TRUE(timer.Timer()->isActive());

    const size_t before = harness.Commands().size();
    harness.Run(3000);
    EXPECT_GT(harness.Commands().size(), before) << "the status poll goes on";
    EXPECT_NE(harness.session.ActivePort(), nullptr);
}

} // namespace
