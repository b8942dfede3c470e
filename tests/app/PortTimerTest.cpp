#include "app/AppHarness.h"

#include <gtest/gtest.h>

namespace {

TEST(PortTimer, SecondBeatFollowsTheClockNotTheInterval) {
    AppHarness app;
    PortTimer& timer = app.connection->Timer();
    int beats = 0;
    timer.SetSecondHandler([&beats] { ++beats; });

    app.Run(3000); // idle: one run a second
    EXPECT_EQ(beats, 3);
    ASSERT_TRUE(app.RunUntilConnected());
    const int atConnection = beats;
    app.Run(5000); // session: ten runs a second, still one beat a second
    EXPECT_EQ(beats - atConnection, 5);

    // A run late by 2.5 s makes up one second per run, so the count does not drift.
    beats = 0;
    app.Advance(2500);
    timer.Timer1Timer();
    timer.Timer1Timer();
    timer.Timer1Timer();
    EXPECT_EQ(beats, 2);
}

TEST(PortTimer, HeldTimerStaysStoppedAfterItsRun) {
    AppHarness app;
    PortTimer& timer = app.connection->Timer();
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

} // namespace
