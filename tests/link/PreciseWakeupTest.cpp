// The pacer's wake-up: never before its moment, once, and not at all once stopped or replaced.
#include "link/PreciseWakeup.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

TEST(PreciseWakeupTest, FiresOnceAndNeverBeforeItsMoment) {
    for (const std::chrono::microseconds delay : {0us, 100us, 300us, 2000us, 20000us}) {
        PreciseWakeup wakeup;
        int fired = 0;
        Steady::time_point firedAt;
        QObject::connect(&wakeup, &PreciseWakeup::Fired, [&] {
            ++fired;
            firedAt = Steady::now();
        });
        const Steady::time_point started = Steady::now();
        wakeup.Start(delay);
        EXPECT_TRUE(wakeup.IsActive());
        ASSERT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 1000)) << delay.count() << " us";
        EXPECT_GE(firedAt - started, delay) << delay.count() << " us";
        EXPECT_FALSE(wakeup.IsActive());
        QCoreApplication::processEvents();
        EXPECT_EQ(fired, 1) << delay.count() << " us";
    }
}

TEST(PreciseWakeupTest, AStoppedOrReplacedWakeUpDoesNotFire) {
    PreciseWakeup stopped;
    PreciseWakeup replaced;
    PreciseWakeup witness;
    int stoppedFired = 0;
    int replacedFired = 0;
    bool witnessFired = false;
    QObject::connect(&stopped, &PreciseWakeup::Fired, [&] { ++stoppedFired; });
    QObject::connect(&replaced, &PreciseWakeup::Fired, [&] { ++replacedFired; });
    QObject::connect(&witness, &PreciseWakeup::Fired, [&] { witnessFired = true; });

    stopped.Start(0us); // due at once: stopping must also drop an expiry not yet delivered
    replaced.Start(1000us);
    replaced.Start(30000us);
    witness.Start(5000us);
    stopped.Stop();
    EXPECT_FALSE(stopped.IsActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return witnessFired; }, 1000));
    EXPECT_EQ(stoppedFired, 0);
    EXPECT_EQ(replacedFired, 0) << "the earlier moment was replaced by a later one";
    ASSERT_TRUE(QTest::qWaitFor([&] { return replacedFired > 0; }, 1000));
    EXPECT_EQ(replacedFired, 1);
}

} // namespace
