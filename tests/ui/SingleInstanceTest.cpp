// One program per user: a second start asks the first to show its window and ends at once,
// before it touches the first one's log.
#include "ui/SingleInstance.h"
#include "common/TempFolder.h"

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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(folder.Path().string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString program = QStringLiteral(KORVAN_BINARY_DIR "/programmer");
    if (!QFile::exists(program))
        GTEST_SKIP() << "build the programmer target first";
    const auto start = [&](QProcess& process) {
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(folder.Path().string()));
        process.start(program, {});
    };

    QProcess first;
    start(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return folder.ReadFile("log.txt").find("Program OPENED") != std::string::npos; },
        20000));
    const std::string firstLog = folder.ReadFile("log.txt");

    QProcess second;
    QElapsedTimer clock;
    clock.start();
    start(second);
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
