// One program per user: a second start asks the first to show its window and ends at once,
// before it touches the first one's log.
#include "ui/SingleInstance.h"
#include "ProgramProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString UniqueName() {
    return QStringLiteral("korvan-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(SingleInstance, SecondStartAsksTheFirstToRaiseItsWindow) {
    const QString name = UniqueName();
    SingleInstance first(name);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    ASSERT_TRUE(first.Start());

    SingleInstance second(name);
    EXPECT_FALSE(second.Start());
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 5000));
}

TEST(SingleInstance, SocketLeftByACrashedProgramIsTakenOver) {
    const QString name = UniqueName();
    const QByteArray path = QDir(QDir::tempPath()).filePath(name).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale); // the file stays, nobody listens

    SingleInstance first(name);
    EXPECT_TRUE(first.Start());
    SingleInstance second(name);
    EXPECT_FALSE(second.Start());
}

// The real program twice in one working folder, with its own temporary folder for the socket.
TEST(SingleInstance, SecondProgramEndsAtOnceAndLeavesTheLogAlone) {
    TempFolder folder;
    if (!QFile::exists(ProgrammerPath()))
        GTEST_SKIP() << "build the programmer target first";

    QProcess first;
    StartProgrammer(first, folder);
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(WaitUntilOpened(folder));
    const std::string firstLog = folder.ReadFile("log.txt");

    QProcess second;
    QElapsedTimer clock;
    clock.start();
    StartProgrammer(second, folder);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(folder.ReadFile("log.txt"), firstLog);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    EXPECT_TRUE(first.waitForFinished(10000));
}

} // namespace
