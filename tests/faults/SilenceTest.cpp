// A device that falls silent is given up once nothing has come from it for the loss time, not
// earlier, and the device is found again once it answers.
#include "SimulatorWindow.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The time of the last line of the program's log that contains what.
QDateTime LastLogged(const QString& log, const QString& what) {
    const qsizetype at = log.lastIndexOf(what);
    if (at < 0)
        return {};
    const qsizetype lineStart = log.lastIndexOf(u'\n', at) + 1;
    return QDateTime::fromString(log.mid(lineStart, 23), QStringLiteral("yyyy.MM.dd HH:mm:ss.zzz"));
}

TEST(Silence, ADeviceThatFallsSilentIsGivenUpAfterTheLossTime) {
    SimulatorWindow app;
    // The keep-alive, " ver" and " #S54?" are answered: the device is identified, then silent.
    const QStringList k1{QStringLiteral("--hw"), QStringLiteral("406")};
    ASSERT_TRUE(app.Plug(k1 + QStringList{QStringLiteral("--stop-after"), QStringLiteral("3")}));
    ASSERT_TRUE(app.WaitUntilIdentified());
    ASSERT_TRUE(app.WaitUntilEnded(20000)); // the log below says when it really ended

    const QString log = QString::fromStdString(app.folder.ReadFile("log.txt"));
    const QDateTime lastAnswer = LastLogged(log, QStringLiteral("---> :"));
    const QDateTime closed = LastLogged(log, QStringLiteral("closed"));
    ASSERT_TRUE(lastAnswer.isValid() && closed.isValid()) << log.toStdString();
    const qint64 silentMs = lastAnswer.msecsTo(closed);
    EXPECT_GE(silentMs, 6000) << "six seconds without a frame";
    EXPECT_LT(silentMs, 7000);

    ASSERT_TRUE(app.Plug(k1));
    EXPECT_TRUE(app.WaitUntilIdentified());
}

} // namespace
