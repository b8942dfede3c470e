// A device that falls silent is given up once nothing has come from it for the loss time, not
// earlier, and is found again once it answers. The times are taken in this process from the
// session's own signals, so no log has to be parsed.
#include "SimulatorWindow.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// When the session last heard a line from the device, and when it ended.
struct SilenceClock {
    explicit SilenceClock(DeviceSession& session) {
        clock.start();
        const auto heard = [this] { lastLineMs = clock.elapsed(); };
        QObject::connect(&session, &DeviceSession::ReplyArriving, &session, heard);
        // The version is also emptied when the session ends: only a line counts.
        QObject::connect(&session, &DeviceSession::VersionChanged, &session,
                         [heard](const TString& line) {
                             if (!line.IsEmpty())
                                 heard();
                         });
        QObject::connect(&session, &DeviceSession::Ended, &session,
                         [this] { endedMs = clock.elapsed(); });
    }
    qint64 SilentMs() const { return endedMs - lastLineMs; }

    QElapsedTimer clock;
    qint64 lastLineMs = -1;
    qint64 endedMs = -1;
};

TEST(Silence, ADeviceThatFallsSilentIsGivenUpAfterTheLossTime) {
    SimulatorWindow app;
    SilenceClock silence(app.connection->Session());
    // The keep-alive, " ver" and " #S54?" are answered: the device is identified, then silent.
    const QStringList k1{QStringLiteral("--hw"), QStringLiteral("406")};
    ASSERT_TRUE(app.Plug(k1 + QStringList{QStringLiteral("--stop-after"), QStringLiteral("3")}));
    ASSERT_TRUE(app.WaitUntilIdentified());
    ASSERT_TRUE(app.WaitUntilEnded(20000));

    ASSERT_GE(silence.lastLineMs, 0);
    // The loss is counted in ticks of the port timer, which may fire late but never early.
    EXPECT_GE(silence.SilentMs(), 5900) << "six seconds without a frame";
    EXPECT_LT(silence.SilentMs(), 7500);

    ASSERT_TRUE(app.Plug(k1));
    EXPECT_TRUE(app.WaitUntilIdentified());
}

} // namespace
