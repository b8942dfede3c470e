// The pacer's wake-up: never before its moment, once, and not at all once stopped or replaced.
#include "link/PreciseWakeup.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// A wake-up with the count of its firings and the moment of the last one.
struct Watched {
    PreciseWakeup wakeup;
    int fired = 0;
    Steady::time_point firedAt;

    Watched() {
        QObject::connect(&wakeup, &PreciseWakeup::Fired, [this] {
            ++fired;
            firedAt = Steady::now();
        });
    }
};

TEST(PreciseWakeupTest, FiresOnceAndNeverBeforeItsMoment) {
    for (const std::chrono::microseconds delay : {0us, 100us, 300us, 2000us, 20000us}) {
        Watched watched;
        const Steady::time_point started = Steady::now();
        watched.wakeup.Start(delay);
        EXPECT_TRUE(watched.wakeup.IsActive());
        ASSERT_TRUE(QTest::qWaitFor([&] { return watched.fired > 0; }, 1000))
            << delay.count() << " us";
        EXPECT_GE(watched.firedAt - started, delay) << delay.count() << " us";
        EXPECT_FALSE(watched.wakeup.IsActive());
        QCoreApplication::processEvents();
        EXPECT_EQ(watched.fired, 1) << delay.count() << " us";
    }
}

TEST(PreciseWakeupTest, AStoppedOrReplacedWakeUpDoesNotFire) {
    Watched stopped;
    Watched replaced;
    Watched witness;
    stopped.wakeup.Start(0us); // due at once: stopping must also drop an expiry not yet delivered
    replaced.wakeup.Start(1000us);
    replaced.wakeup.Start(30000us);
    witness.wakeup.Start(5000us);
    stopped.wakeup.Stop();
    EXPECT_FALSE(stopped.wakeup.IsActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return witness.fired > 0; }, 1000));
    EXPECT_EQ(stopped.fired, 0);
    EXPECT_EQ(replaced.fired, 0) << "the earlier moment was replaced by a later one";
    ASSERT_TRUE(QTest::qWaitFor([&] { return replaced.fired > 0; }, 1000));
    EXPECT_EQ(replaced.fired, 1);
}

} // namespace
