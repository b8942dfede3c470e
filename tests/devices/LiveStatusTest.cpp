/*
 * Drives the status panel and the device command buttons of LiveStatus against the simulated
 * device. Each test sets DeviceOptions, connects, runs simulated time with harness.Run and reads
 * back labels, buttons, the questions asked and the commands the device received. To see only what
 * a click caused, a test records Commands().size() first and compares CommandsSince from there.
 */
#include "devices/LiveStatus.h"

#include <gtest/gtest.h>

namespace {

using Commands = std::vector<std::u16string>;

// Hardware version 414 selects "Korvan K4" and shows the radio tab. The question is answered no,
// so the test goes on with polling alone. The 6.5 V supply (65 tenths) is formatted with the
// current locale, so the expected text is built the same way.
TEST(LiveStatus, IdentificationAndPollsFillThePanel) {
    DeviceOptions options;
    options.hardwareVersion = 414;
    options.configVersion = u"1.45";
    options.gsmSignal = 23;
    options.gsmOperator = u"Билайн";
    options.gsmState = 5;
    options.supplyTenthsOfVolt = 65;
    LiveStatus live(options);
    live.questions.answer = false;
    live.Connect();

    EXPECT_EQ(live.deviceTypeList.currentText(), "Korvan K4");
    EXPECT_TRUE(live.radioTabVisible);
    EXPECT_EQ(live.harness.session.SerialNumber(), TString(u"860000000000001"));
    EXPECT_EQ(live.questions.asked, QStringList{"Вопрос: Считать настройки с устройства?"});

    live.harness.Run(3000); // " gsm?", " #S0?", " #S6?"
    EXPECT_EQ(live.signalBar.value(), 23);
    EXPECT_EQ(live.operatorLabel.text(), "Билайн");
    EXPECT_EQ(live.gsmStateLabel.text(), "роуминг");
    EXPECT_EQ(live.guardStateLabel.text(), "выкл");
    EXPECT_EQ(live.voltageLabel.text(), QLocale().toString(6.5, 'g', 15));
    EXPECT_EQ(live.sourceLabel.text(), "резервное");
}

// Seven silent seconds lose the port. When the same device reconnects, the settings question is
// not asked a second time, so the count stays at 1.
TEST(LiveStatus, SameDeviceReconnectedIsNotAskedAgain) {
    LiveStatus live;
    live.Connect();
    live.harness.silent = true;
    live.harness.Run(7000);
    ASSERT_EQ(live.harness.session.ActivePort(), nullptr);
    live.harness.silent = false;
    live.Connect();
    EXPECT_EQ(live.questions.asked.size(), 1);
    EXPECT_TRUE(live.panel->SettingsQuestionHandled());
}

// An exit delay of 50 tenths is shown as "Постановка 5 с". The button is blank and disabled until
// a later poll reports the guard on. Switching the guard off shows "выкл" straight away.
TEST(LiveStatus, GuardButtonFollowsTheDeviceThroughTheExitDelay) {
    DeviceOptions options;
    options.exitDelayTenths = 50;
    LiveStatus live(options);
    live.Connect();
    const size_t from = live.harness.Commands().size();

    live.guardButton.click();
    live.harness.Run(100);
    EXPECT_EQ(live.CommandsSince(from), Commands{u" #S0=1"});
    EXPECT_EQ(live.guardStateLabel.text(), "Постановка 5 с");
    EXPECT_FALSE(live.guardButton.isEnabled());
    EXPECT_EQ(live.guardButton.text(), "");
    // The reply was queued with echo: it is in the terminal.
    EXPECT_TRUE(live.harness.record.shownLines.contains("#S0:50"));

    live.harness.Run(6000); // the exit delay runs out; a later " #S0?" brings the new state
    EXPECT_EQ(live.guardStateLabel.text(), "вкл");
    EXPECT_EQ(live.guardButton.text(), "Выключить");
    EXPECT_TRUE(live.guardButton.isEnabled());

    const size_t before = live.harness.Commands().size();
    live.guardButton.click();
    live.harness.Run(100);
    EXPECT_EQ(live.CommandsSince(before), Commands{u" #S0=0"});
    EXPECT_EQ(live.guardStateLabel.text(), "выкл");
    EXPECT_EQ(live.guardButton.text(), "Включить");
}

// Both commands are answered, so they go out in click order within 100 ms, and each reply shows
// its message.
TEST(LiveStatus, KeyButtonsQueueTheirCommandsInOrder) {
    LiveStatus live;
    live.Connect();
    const size_t from = live.harness.Commands().size();
    live.clearKeys.click();
    live.addKey.click();
    live.harness.Run(100);
    EXPECT_EQ(live.CommandsSince(from), (Commands{u" TMCLR", u" TMSET"}));
    EXPECT_TRUE(live.harness.record.shownLines.contains("Память ключей очищена"));
    EXPECT_TRUE(live.harness.record.shownLines.contains("Приложите ключ к считывателю"));
}

// Answering no sends nothing. Once " TMSET" hangs unanswered, " TMCLR" waits behind it. A
// confirmed reset bypasses that wait, and the device's reply to the reset lets " TMCLR" follow.
TEST(LiveStatus, LoginResetSendsOnlyAfterYesEvenWhileAReplyIsAwaited) {
    LiveStatus live;
    live.Connect();
    const size_t from = live.harness.Commands().size();

    live.questions.answer = false;
    live.questions.asked.clear();
    live.resetLogin.click();
    live.harness.Run(100);
    EXPECT_EQ(live.questions.asked,
              QStringList{"Предупреждение: При сбросе логина вполняется отвязывание устройства от "
                          "личного кабинета веб сервиса. Потребуется его заново добавить в личный "
                          "кабинет. Вы уверены?"});
    EXPECT_EQ(live.CommandsSince(from), Commands{});

    // " TMSET" stays unanswered, so the queue holds " TMCLR" back; the reset goes out anyway,
    // and the device's answer to it lets the queue go on.
    live.harness.unanswered = {u" TMSET"};
    live.addKey.click();
    live.clearKeys.click();
    live.harness.Run(100);
    EXPECT_EQ(live.CommandsSince(from), Commands{u" TMSET"});
    live.questions.answer = true;
    live.resetLogin.click();
    live.harness.Run(100);
    EXPECT_EQ(live.CommandsSince(from), (Commands{u" TMSET", u"Сброс логина", u" TMCLR"}));
}

// Writes are drained before the click, and ReleaseDue sends what the pacer holds without running
// the event loop. Exactly one frame results: a 13-byte payload plus LinkFrame::Overhead, with the
// last header byte holding that 13.
TEST(LiveStatus, LoginResetFrameHasItsOwnThirteenBytes) {
    LiveStatus live;
    live.Connect();
    live.questions.answer = true;
    live.harness.end->TakeWritten();
    live.resetLogin.click();
    live.harness.pacer.ReleaseDue();
    const std::vector<MemoryLineEnd::Written> written = live.harness.end->TakeWritten();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].bytes.size(), 13u + LinkFrame::Overhead);
    EXPECT_EQ(written[0].bytes[LinkFrame::HeaderSize - 1], 13);
}

// With no session, no button asks a question or queues a command. The 1500 ms run lets only
// discovery probes happen, and those are not counted as commands.
TEST(LiveStatus, WithoutASessionTheButtonsDoNothing) {
    LiveStatus live;
    live.questions.answer = true;
    for (QPushButton* button : {&live.guardButton, &live.clearKeys, &live.addKey, &live.resetLogin})
        button->click();
    EXPECT_TRUE(live.questions.asked.isEmpty());
    live.harness.Run(1500); // discovery probes only
    EXPECT_TRUE(live.harness.Commands().empty());
}

} // namespace
