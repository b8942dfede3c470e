// A termination signal closes the program the normal way: the close query runs, writes its log
// lines and "terminal.txt", and the program ends with code 0.
#include "ProgramProcess.h"
#include "WindowFixture.h"

#include <QMessageBox>
#include <QTimer>

#include <csignal>

namespace {

TEST(Termination, SignalsCloseTheProgramTheNormalWay) {
    if (!QFile::exists(ProgrammerPath()))
        GTEST_SKIP() << "build the programmer target first";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempFolder folder;
        QProcess program;
        StartProgrammer(program, folder);
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(WaitUntilOpened(folder));

        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const std::string log = folder.ReadFile("log.txt");
        EXPECT_NE(log.find("CloseQuery received"), std::string::npos) << log;
        EXPECT_NE(log.find("Program CLOSED"), std::string::npos) << log;
        EXPECT_TRUE(std::filesystem::exists(folder / "terminal.txt"));
    }
}

// The close query ends the session, so it must not run while a handler that opened a dialog is
// still on the stack: the dialog goes first and the window closes once that handler returned.
class CloseOnRequest : public WindowFixture {};

TEST_F(CloseOnRequest, AnOpenDialogIsDismissedBeforeTheWindowCloses) {
    Open().show();
    QTimer::singleShot(0, window.get(), [this] { window->CloseOnRequest(); });
    const auto answer = QMessageBox::question(window.get(), QStringLiteral("Вопрос"),
                                              QStringLiteral("Продолжить?"));
    EXPECT_NE(answer, QMessageBox::Yes);
    EXPECT_EQ(folder.ReadFile("log.txt").find("CloseQuery received"), std::string::npos)
        << "not while the dialog's caller runs";
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));
    EXPECT_NE(folder.ReadFile("log.txt").find("CloseQuery received"), std::string::npos);
}

} // namespace
