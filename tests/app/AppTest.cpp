/*
 * Runs the whole program against the simulated device through AppHarness and checks what the
 * window shows and which commands reach the device. Each test builds a fresh harness and advances
 * the manual clock with Run or RunUntilConnected. It then reads widgets, the harness's command
 * list, the model's received commands, the fake dialogs' record or the files left in the temporary
 * folder. Tests take the command list's size as a mark and compare only what follows it.
 */
#include "app/AppHarness.h"
#include "ui/ConnectionGroup.h"
#include "ui/GsmGroup.h"
#include "ui/GuardGroup.h"
#include "ui/KeysGroup.h"
#include "ui/PowerGroup.h"
#include "ui/SettingsGroup.h"
#include "ui/TerminalGroup.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using Commands = std::vector<std::u16string>;

// The start is clamped to the list's size, so a mark beyond the end gives an empty list instead of
// an invalid iterator.
std::vector<std::u16string> Since(const Commands& all, size_t from) {
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

TEST(App, FoundDeviceIsIdentifiedAndPolledOnTheMainPage) {
    DeviceOptions options;
    options.hardwareVersion = 406;
    options.configVersion = u"1.58";
    AppHarness app(options);
    TForm1& window = *app.window;
    ConnectionGroup& connection = app.Main().Connection();
    const QLabel* state = window.Header().ConnectionStateLabel();
    EXPECT_EQ(state->text(), "Поиск устройства…");
    // While silent, the device does not answer, so after a second the header lists the ports
    // searched.
    app.silent = true;
    app.Run(1000);
    EXPECT_EQ(state->text(), "Поиск устройства: порты MEM0");
    app.silent = false;
    ASSERT_TRUE(app.RunUntilConnected());
    // Found at the second probe, which went out at the other rate.
    EXPECT_EQ(state->text(), "Подключено: MEM0, 115200 бод. Определение устройства…");

    EXPECT_NE(window.WaitWindow(), nullptr);
    EXPECT_FALSE(window.isEnabled());
    EXPECT_EQ(connection.PortLabel()->text(), "MEM0");
    EXPECT_FALSE(window.Header().ConnectedPicture()->isHidden());
    EXPECT_TRUE(window.Header().IdlePicture()->isHidden());
    EXPECT_FALSE(connection.DeviceTypeList()->isEnabled());
    // A session runs the port timer at 100 ms; searching again after a loss runs it at 1000 ms.
    EXPECT_EQ(app.connection->Timer().Timer()->interval(), 100);

    app.Run(1500);
    // Identification sends exactly these three commands, in this order, before the wait window
    // closes and the window is enabled.
    EXPECT_EQ(app.Commands(), (Commands{u" ver", u" #S54?", u" #S63=1"}));
    EXPECT_EQ(window.WaitWindow(), nullptr);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(connection.VersionLabel()->text(), "ver: Korvan GSM Конфигурация 1.58 HV406");
    EXPECT_EQ(connection.SerialNumberField()->text(), "860000000000001");
    EXPECT_EQ(connection.DeviceTypeList()->currentText(), "Korvan K1");
    EXPECT_EQ(state->text(), "Подключено: MEM0, 115200 бод, Korvan K1");
    DeviceSession& session = app.connection->Session();
    // The signals are emitted by hand to check only the header's reaction; no upload actually
    // runs.
    emit session.UploadStarted();
    EXPECT_EQ(state->text(), "Подключено: MEM0, 115200 бод, Korvan K1. Загрузка в устройство…");
    // An empty end message brings the header back to its plain connected text.
    emit session.UploadEnded(TString());
    EXPECT_EQ(state->text(), "Подключено: MEM0, 115200 бод, Korvan K1");
    EXPECT_TRUE(window.Pages()->isTabVisible(TForm1::RadioTab));
    EXPECT_GT(window.Pages()->count(), 2); // the settings pages of the type were built
    // So far the only dialog is the offer to read settings.
    EXPECT_EQ(app.dialogs.Messages(), QStringList{"Вопрос: Считать настройки с устройства?"});

    app.Run(3000);
    // On the main page the poll cycle is these three queries; the first three commands, from
    // identification, are skipped.
    EXPECT_EQ(Since(app.Commands(), 3), (Commands{u" gsm?", u" #S0?", u" #S6?"}));
    EXPECT_EQ(app.Main().Gsm().StateLabel()->text(), "в сети");
    EXPECT_EQ(app.Main().Gsm().OperatorLabel()->text(), "XYZ");
    EXPECT_EQ(app.Main().Gsm().SignalBar()->value(), 17);
    EXPECT_EQ(app.Main().Power().SourceLabel()->text(), "220 В");
    EXPECT_EQ(app.Main().Guard().StateLabel()->text(), "выкл");

    window.Pages()->setCurrentIndex(TForm1::RadioTab);
    // The mark lets the test see traffic that does not appear in the command list.
    const size_t keepAlives = app.model.ReceivedCommands().size();
    app.Run(8000);
    // On another tab the command list stays at six while the model keeps receiving commands, and
    // the session stays up.
    EXPECT_EQ(app.Commands().size(), 6u);
    EXPECT_GT(app.model.ReceivedCommands().size(), keepAlives);
    ASSERT_NE(app.Port(), nullptr);

    window.Pages()->setCurrentIndex(TForm1::MainTab);
    app.Run(1000);
    // Back on the main page, polling resumes.
    EXPECT_EQ(app.Commands().back(), u" gsm?");
}

TEST(App, OldConfigurationHidesTheRadioTabAndUnknownHardwareSelectsNoType) {
    DeviceOptions options;
    // With 499, no device type is selected, and only the first two pages exist.
    options.hardwareVersion = 499;
    options.configVersion = u"1.5";
    AppHarness app(options);
    ASSERT_TRUE(app.RunUntilConnected());
    app.Run(1500);
    EXPECT_FALSE(app.window->Pages()->isTabVisible(TForm1::RadioTab));
    EXPECT_EQ(app.Main().Connection().DeviceTypeList()->currentIndex(), 0);
    EXPECT_EQ(app.window->Pages()->count(), 2);
}

TEST(App, SilentDeviceEndsTheSessionAndIsFoundAgain) {
    AppHarness app;
    TForm1& window = *app.window;
    ConnectionGroup& connection = app.Main().Connection();
    ASSERT_TRUE(app.RunUntilConnected());
    app.Run(1500);
    // The status text is set so the test can see it cleared when the connection is lost.
    window.Header().StatusLabel()->setText("Готово");

    app.silent = true;
    // Seven seconds without answers end the session and start the search again.
    app.Run(7000);
    ASSERT_EQ(app.Port(), nullptr);
    EXPECT_EQ(window.Header().ConnectionStateLabel()->text(),
              "Связь с устройством на MEM0 потеряна. Поиск устройства: порты MEM0");
    // Nothing of the device stays on screen as if it were current.
    EXPECT_EQ(app.Main().Gsm().StateLabel()->text(), "");
    EXPECT_EQ(app.Main().Gsm().OperatorLabel()->text(), "");
    EXPECT_EQ(app.Main().Gsm().SignalBar()->value(), 0);
    EXPECT_EQ(app.Main().Power().VoltageLabel()->text(), "");
    EXPECT_EQ(app.Main().Power().SourceLabel()->text(), "");
    EXPECT_EQ(app.Main().Guard().StateLabel()->text(), "");
    EXPECT_EQ(connection.PortLabel()->text(), "");
    EXPECT_EQ(connection.VersionLabel()->text(), "");
    EXPECT_EQ(connection.SerialNumberField()->text(), "");
    EXPECT_EQ(window.Header().StatusLabel()->text(), "");
    EXPECT_FALSE(window.Header().IdlePicture()->isHidden());
    EXPECT_TRUE(window.Header().ConnectedPicture()->isHidden());
    EXPECT_TRUE(connection.DeviceTypeList()->isEnabled());
    EXPECT_FALSE(window.Pages()->isTabVisible(TForm1::RadioTab));
    EXPECT_EQ(app.connection->Timer().Timer()->interval(), 1000);

    app.silent = false;
    ASSERT_TRUE(app.RunUntilConnected());
    // The reconnect is the second time a line was opened.
    EXPECT_EQ(app.linesOpened, 2);
    app.Run(1500);
    EXPECT_FALSE(connection.VersionLabel()->text().isEmpty());
    // The same device again: no second offer to read its configuration.
    EXPECT_EQ(app.dialogs.Messages().size(), 1);
}

// A device found while a settings page is open is identified only once "Главная" is opened: the
// header says so.
TEST(App, ADeviceFoundOnASettingsPageWaitsForTheMainPage) {
    AppHarness app;
    TForm1& window = *app.window;
    QComboBox* types = app.Main().Connection().DeviceTypeList();
    // Choosing a type by hand builds its settings pages before any device is found.
    types->setCurrentIndex(2);
    emit types->activated(2);
    ASSERT_GT(window.Pages()->count(), 2);
    window.Pages()->setCurrentIndex(2);
    // The offer to read settings will be declined.
    app.dialogs.answers = {false};
    ASSERT_TRUE(app.RunUntilConnected());
    app.Run(3000);
    const QLabel* state = window.Header().ConnectionStateLabel();
    // This default device is reached at 9600 baud, unlike the 115200 of the first test.
    EXPECT_EQ(state->text(),
              "Подключено: MEM0, 9600 бод. Чтобы определить устройство, откройте «Главная»");
    window.Pages()->setCurrentIndex(TForm1::MainTab);
    EXPECT_EQ(state->text(), "Подключено: MEM0, 9600 бод. Определение устройства…");
    app.Run(1500);
    EXPECT_EQ(state->text(), "Подключено: MEM0, 9600 бод, Korvan K2");
}

// A pulled cable during a read ends the session at once, and the status line tells how far the
// read got.
TEST(App, ALineGoneDuringAReadEndsTheSessionAtOnceWithHowFarItGot) {
    AppHarness app;
    // Accepting the offer starts a batch read, and the test samples its progress bar.
    app.dialogs.answers = {true};
    ASSERT_TRUE(app.RunUntilConnected());
    app.Run(1500);
    QProgressBar* bar = app.window->Header().BatchProgressBar();
    ASSERT_FALSE(bar->isHidden());
    // Half a second more leaves the read partway, as the two asserts confirm.
    app.Run(500);
    const int done = bar->value();
    const int all = bar->maximum();
    ASSERT_GT(done, 0);
    ASSERT_LT(done, all);
    // Unplug drops the line under the running read; 200 ms are enough for the session to end.
    app.end->Unplug();
    app.Run(200);
    EXPECT_EQ(app.Port(), nullptr);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(
        app.window->Header().StatusLabel()->text(),
        QStringLiteral("Связь с устройством потеряна: выполнено %1 из %2").arg(done).arg(all));
    EXPECT_TRUE(app.RunUntilConnected(3000)) << "discovery opens the port again";
}

TEST(App, TerminalSendsOnlyWithASessionAndShowsTheReplies) {
    AppHarness app;
    TerminalGroup& terminal = app.Main().Terminal();
    // Without a session the send is ignored entirely: the transcript stays empty and nothing goes
    // into the history.
    terminal.CommandEntry()->setEditText("TMCLR");
    terminal.SendButton()->click();
    EXPECT_EQ(terminal.Transcript()->toPlainText(), "");
    EXPECT_TRUE(terminal.History().isEmpty());

    ASSERT_TRUE(app.RunUntilConnected());
    app.Run(1500);
    const size_t from = app.Commands().size();
    terminal.CommandEntry()->setEditText("TMCLR");
    terminal.SendButton()->click();
    app.Run(100);
    // Like every command here, the device receives it after a leading blank.
    EXPECT_EQ(Since(app.Commands(), from), Commands{u" TMCLR"});
    const QString transcript = terminal.Transcript()->toPlainText();
    EXPECT_TRUE(transcript.contains("<<< TMCLR")) << transcript.toStdString();
    EXPECT_TRUE(transcript.contains(">>> Очистка памяти ключей"));
    EXPECT_TRUE(transcript.contains(">>> Память ключей очищена"));
    EXPECT_EQ(terminal.History(), QStringList{"TMCLR"});
}

TEST(App, DeviceButtonsSendTheirCommands) {
    AppHarness app;
    ASSERT_TRUE(app.RunUntilConnected());
    app.Run(1500);
    const size_t from = app.Commands().size();
    app.Main().Guard().GuardButton()->click();
    app.Run(100);
    app.Main().Keys().ClearButton()->click();
    app.Main().Keys().AddButton()->click();
    app.Run(100);
    // The first reset click is declined and the second accepted, so only one reset reaches the
    // device.
    app.dialogs.answers = {false, true};
    app.Main().Settings().LoginResetButton()->click();
    app.Main().Settings().LoginResetButton()->click();
    app.Run(100);
    EXPECT_EQ(Since(app.Commands(), from),
              (Commands{u" #S0=1", u" TMCLR", u" TMSET", u"Сброс логина"}));
    // The guard group shows the pending state and disables its button without waiting for the
    // device.
    EXPECT_TRUE(app.Main().Guard().StateLabel()->text().startsWith("Постановка"));
    EXPECT_FALSE(app.Main().Guard().GuardButton()->isEnabled());
}

TEST(App, CloseEndsTheSessionBeforeTheProgramCloses) {
    AppHarness app;
    ASSERT_TRUE(app.RunUntilConnected());
    app.Run(1500);
    app.Main().Terminal().CommandEntry()->setEditText("ver");
    app.Main().Terminal().SendButton()->click();
    // Close sends the window's close query and then tears everything down in the program's order.
    app.Close();

    const std::string log = app.folder.ReadFile("log.txt");
    const size_t query = log.find("CloseQuery received");
    // The search starts at the query, so only a port close after it counts.
    const size_t portClosed = log.find("closed", query);
    const size_t programClosed = log.find("Program CLOSED");
    ASSERT_NE(query, std::string::npos);
    ASSERT_NE(portClosed, std::string::npos);
    ASSERT_NE(programClosed, std::string::npos);
    EXPECT_LT(portClosed, programClosed);
    EXPECT_NE(log.find(" Closing logs", programClosed), std::string::npos);
    // The command typed in the terminal is saved to terminal.txt.
    EXPECT_NE(app.folder.ReadFile("terminal.txt").find("ver"), std::string::npos);
}

TEST(App, UserChosenTypeBuildsItsPagesAndTheWheelScrollsThem) {
    AppHarness app;
    TForm1& window = *app.window;
    // This size makes the K2's first page taller than the window, so the page gets a scroll bar.
    window.resize(1017, 647);
    window.show();
    QComboBox* types = app.Main().Connection().DeviceTypeList();
    types->setCurrentIndex(2);
    emit types->activated(2); // the user's choice, not the program's
    ASSERT_GT(window.Pages()->count(), 2);

    window.Pages()->setCurrentIndex(2);
    // Processing events lays out the shown page, so the scroll bar's visibility is real.
    QCoreApplication::processEvents();
    QWidget* page = window.Pages()->currentWidget();
    auto* bar = page->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible()) << "the first page of a K2 is taller than the window";
    // A notch over the page that no control took reaches the window (Qt propagates only the
    // platform's own wheel events to parents, so the test hands it to the window directly).
    const QPointF local = window.mapFromGlobal(page->mapToGlobal(QPoint(2, 2)));
    // An angle delta of -120 is one notch down.
    QWheelEvent notch(local, window.mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &notch);
    EXPECT_TRUE(notch.isAccepted());
    // One notch moves the page's scroll bar by 40.
    EXPECT_EQ(bar->value(), 40);
}

TEST(App, ScreenshotOfTheConnectedWindow) {
    DeviceOptions options;
    options.hardwareVersion = 414;
    AppHarness app(options);
    ASSERT_TRUE(app.RunUntilConnected());
    // Five seconds of polling fill the main page before the grab.
    app.Run(5000);
    app.Main().Terminal().CommandEntry()->setEditText("gsm?");
    app.Main().Terminal().SendButton()->click();
    app.Run(200);
    app.window->show();
    QCoreApplication::processEvents();
    const QString folder = QStringLiteral(KORVAN_BINARY_DIR "/screenshots");
    // mkpath creates the folder when it is missing, so the save has somewhere to write.
    QDir().mkpath(folder);
    EXPECT_TRUE(app.window->grab().save(folder + "/main-connected.png"));
}

} // namespace
