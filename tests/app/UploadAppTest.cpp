// Uploads through the window against the simulated boot loaders: the group's messages, progress
// and rate, the firmware question, the close question, and what the status says afterwards.
#include "app/UploadApp.h"
#include "ui/TerminalGroup.h"
#include "upload/UploadFile.h"

#include <algorithm>
#include <variant>

namespace {

// Runs the simulated device as hardware version 401, which the shared generation table pairs with
// firmware taken as raw bytes rather than as hexadecimal records.
class FirmwareUploadApp : public UploadApp {
protected:
    FirmwareUploadApp() : UploadApp(DeviceOptions{.hardwareVersion = 401}) {}
};

TEST_F(FirmwareUploadApp, FirmwareReachesTheDeviceWhichComesBackAfterTheHold) {
    const std::string firmware = Counting(3000);
    // Taken before the upload, so an equal count once it ends shows that the status poll sent
    // nothing while the upload ran.
    const size_t commandsBefore = app.Commands().size();
    // Upload queues the Yes for the firmware question, so the click starts the upload at once and
    // cancel is enabled straight away.
    Upload(UploadKind::Firmware, "new.enc", firmware);
    EXPECT_TRUE(Group().CancelButton()->isEnabled());
    EXPECT_EQ(Status(), QStringLiteral("Заливка прошивки"));

    // Collects each distinct non-empty rate text; an empty list would mean the rate never showed.
    const QStringList rates = RunUntilFinished();
    EXPECT_EQ(app.Commands().size(), commandsBefore) << "no status poll while the upload runs";
    EXPECT_EQ(Status(), QStringLiteral("Прошивка завершена успешно"));
    // Uploading() turns false before the restart command reaches the model, so images and counts
    // are read only after these 100 ms.
    app.Run(100); // the final command is still on its way
    // The expected image is what PrepareUploadFile makes of the same bytes for version 401, not
    // the raw file; std::get throws, failing the test, if preparation returned the other
    // alternative.
    const std::vector<uint8_t> file(firmware.begin(), firmware.end());
    EXPECT_EQ(app.model.ReceivedImage(DeviceImage::Firmware),
              std::get<PreparedFile>(PrepareUploadFile(UploadKind::Firmware, file, 401)).bytes);
    ASSERT_FALSE(rates.isEmpty()) << "the rate shows once the first blocks are through";
    EXPECT_TRUE(rates.front().contains(QStringLiteral("/с, осталось ")))
        << rates.front().toStdString();
    EXPECT_TRUE(Group().RateLabel()->text().isEmpty());
    EXPECT_EQ(Group().ProgressBar()->value(), Group().ProgressBar()->maximum());
    EXPECT_EQ(Group().ProgressBar()->text(), QStringLiteral("100 %"));
    EXPECT_TRUE(app.Main().Terminal().SendButton()->isEnabled());

    // The device restarts into its firmware: the session ends and discovery waits 10 s.
    EXPECT_EQ(app.Port(), nullptr);
    // linesOpened counts opened ports; 9000 ms stays inside the 10 s hold, and the following 5000
    // ms covers the rest of the hold plus discovery.
    const int linesBefore = app.linesOpened;
    app.Run(9000);
    EXPECT_EQ(app.linesOpened, linesBefore) << "no port is probed during the hold";
    EXPECT_TRUE(app.RunUntilConnected(5000));
    // Gives the new session time to poll the version, whose reply the status then quotes.
    app.Run(2000);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Прошивка записана. ver: ")))
        << Status().toStdString();
    EXPECT_TRUE(Status().contains(QStringLiteral("HV401"))) << "the version line it reported";
}

// No answer is queued, so FakeDialogs answers the firmware question with No.
TEST_F(FirmwareUploadApp, TheQuestionNamesFileAndDeviceAndNoSendsNothing) {
    const size_t commandsBefore = app.Commands().size();
    // The field is filled by hand rather than through Upload, which would queue a Yes.
    app.folder.WriteFile("image.enc", Counting(3000));
    Group()
        .Row(UploadKind::Firmware)
        .field->setText(ToQString(TString((app.folder.Path() / "image.enc").u16string())));
    Group().Row(UploadKind::Firmware).uploadButton->click(); // answered No
    const QStringList asked = app.dialogs.Messages();
    ASSERT_EQ(asked.size(), 1);
    // Each fragment must appear in the single question's "caption: text" line.
    for (const char* part :
         {"Вопрос: Записать прошивку в устройство?", "image.enc", "3", "Korvan K2",
          "аппаратная версия 401", "Серийный номер: 860000000000001", "Устройство перезапустится."})
        EXPECT_TRUE(asked[0].contains(QString::fromUtf8(part)))
            << part << " in " << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(QStringLiteral("Внимание")));
    EXPECT_FALSE(Uploading());
    EXPECT_FALSE(Group().CancelButton()->isEnabled());
    app.Run(1000);
    EXPECT_TRUE(app.model.ReceivedImage(DeviceImage::Firmware).empty());
    // GE rather than EQ: the status poll may add commands during the second of running.
    EXPECT_GE(app.Commands().size(), commandsBefore) << "the session goes on as before";
}

// Version 401 takes bytes, so a file of hex digits with CR LF adds a warning inside the same
// single question.
TEST_F(FirmwareUploadApp, HexTextForADeviceThatTakesBytesIsPointedOut) {
    app.dialogs.calls.clear();
    Upload(UploadKind::Firmware, "hex.enc", "0A1B2C\r\n3D4E5F\r\n");
    const QStringList asked = app.dialogs.Messages();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("похож на шестнадцатеричный текст")));
    // The Yes that Upload queued answers that question, so the upload starts despite the warning.
    EXPECT_TRUE(Uploading()) << "the user may still go on";
}

// While the device is told to restart, the upload can be neither cancelled nor cut off by
// closing the window: the window closes once the final command is out.
TEST_F(FirmwareUploadApp, TheClosingPhaseFinishesBeforeACancelOrTheClose) {
    // Stepping by 1 ms stops just after the last block fills the bar and before the restart
    // command goes out; 20000 steps bound the wait.
    Upload(UploadKind::Firmware, "new.enc", Counting(3000));
    QProgressBar* bar = Group().ProgressBar();
    for (uint32_t waited = 0; waited < 20000 && bar->value() < bar->maximum(); waited += 1)
        app.Run(1);
    ASSERT_TRUE(Uploading()) << "the final command is still due";
    // Cancel is disabled in this phase, so the click that follows changes nothing.
    EXPECT_FALSE(Group().CancelButton()->isEnabled());
    Group().CancelButton()->click();
    app.dialogs.calls.clear();
    // The close is refused for now and asks nothing; the window closes by itself once the upload
    // is through, as the log line checked below shows.
    EXPECT_FALSE(app.window->close()) << "not yet";
    EXPECT_TRUE(app.dialogs.calls.empty()) << "nothing to ask";
    app.Run(200);
    EXPECT_EQ(Status(), QStringLiteral("Прошивка завершена успешно"));
    EXPECT_EQ(app.model.CompletedUploads(), 1) << "the final command reached the device";
    EXPECT_NE(app.folder.ReadFile("log.txt").find("CloseQuery received"), std::string::npos)
        << "the window closed once the upload was through";
}

TEST_F(FirmwareUploadApp, ButtonDoesNothingWithAnEmptyFieldOrWithoutASession) {
    // With an empty field the button does nothing; later, without a session, a filled field does
    // nothing either.
    Group().Row(UploadKind::Sounds).field->clear();
    Group().Row(UploadKind::Sounds).uploadButton->click();
    EXPECT_FALSE(Group().CancelButton()->isEnabled());
    EXPECT_TRUE(Status().isEmpty());

    // The silent device stops answering, and after 6000 ms the session is dropped, leaving no port
    // for Upload.
    app.silent = true;
    app.Run(6000);
    ASSERT_EQ(app.Port(), nullptr);
    Upload(UploadKind::Firmware, "new.enc", Counting(100));
    EXPECT_FALSE(Group().CancelButton()->isEnabled());
    EXPECT_TRUE(Status().isEmpty());
}

TEST_F(FirmwareUploadApp, ClosingDuringAnUploadAsksBeforeCancelling) {
    // 40000 bytes keep the upload running well past the 200 ms below.
    Upload(UploadKind::Firmware, "new.enc", Counting(40000));
    app.dialogs.calls.clear(); // the firmware question
    app.Run(200);
    ASSERT_TRUE(Group().CancelButton()->isEnabled());

    // The first close is answered No and the upload goes on; the second is answered Yes, cancels
    // the upload and ends the session.
    app.dialogs.answers = {false, true};
    EXPECT_FALSE(app.window->close());
    ASSERT_EQ(app.dialogs.Messages(),
              QStringList{QStringLiteral(
                  "Вопрос: Идёт загрузка в устройство. Прервать её и закрыть программу?")});
    app.Run(200);
    EXPECT_TRUE(Group().CancelButton()->isEnabled()) << "the upload goes on";

    EXPECT_TRUE(app.window->close());
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Отменено пользователем.")))
        << Status().toStdString();
    EXPECT_EQ(app.Port(), nullptr);
}

TEST_F(FirmwareUploadApp, ATerminationRequestClosesWithoutAsking) {
    Upload(UploadKind::Firmware, "new.enc", Counting(40000));
    app.dialogs.calls.clear(); // the firmware question
    app.Run(200);
    ASSERT_TRUE(Group().CancelButton()->isEnabled());
    // Closes without any question even while cancel is enabled.
    app.window->CloseOnRequest();
    EXPECT_TRUE(app.dialogs.calls.empty());
    EXPECT_EQ(app.Port(), nullptr) << "the session ended with the window";
}

TEST_F(FirmwareUploadApp, SilentDuringAnUploadEndsTheUploadAndDiscoveryGoesOn) {
    Upload(UploadKind::Firmware, "new.enc", Counting(40000));
    app.Run(300);
    ASSERT_TRUE(Group().CancelButton()->isEnabled());
    // The upload fails with a write error; 3000 ms later the session is dropped and the status
    // gains the lost-connection sentence.
    app.silent = true;
    RunUntilFinished(20000);
    EXPECT_FALSE(Group().CancelButton()->isEnabled());
    EXPECT_TRUE(Group().Row(UploadKind::Firmware).uploadButton->isEnabled());
    EXPECT_EQ(Status(), QStringLiteral("Ошибка записи файла"));
    app.Run(3000);
    EXPECT_EQ(app.Port(), nullptr) << "a device that stays silent is lost";
    EXPECT_EQ(
        Status(),
        QStringLiteral("Ошибка записи файла. Связь с устройством потеряна во время загрузки."));
    app.silent = false;
    EXPECT_TRUE(app.RunUntilConnected(15000)) << "the device is found again";
}

TEST_F(FirmwareUploadApp, UnpluggedDuringAnUploadEndsTheSessionAtOnceAndDiscoveryGoesOn) {
    Upload(UploadKind::Firmware, "new.enc", Counting(40000));
    app.Run(300);
    ASSERT_TRUE(Group().CancelButton()->isEnabled());
    const int linesBefore = app.linesOpened;
    // Unplugging removes the line, so the session ends within 200 ms: the bar resets to 0 and the
    // buttons come back without waiting for the upload to time out.
    app.end->Unplug();
    app.Run(200);
    EXPECT_EQ(app.Port(), nullptr) << "the line is gone: no need to wait for the upload to give up";
    EXPECT_EQ(Status(), QStringLiteral("Связь с устройством потеряна во время загрузки."));
    EXPECT_FALSE(Group().CancelButton()->isEnabled());
    EXPECT_EQ(Group().ProgressBar()->value(), 0);
    EXPECT_TRUE(Group().Row(UploadKind::Firmware).uploadButton->isEnabled());
    app.Run(3000);
    EXPECT_GT(app.linesOpened, linesBefore);
    ASSERT_NE(app.Port(), nullptr) << "the device is found again";
    app.Run(2000);
    EXPECT_EQ(Status(), QStringLiteral("Связь восстановлена, загрузка не завершена."));
}

class ProfileUploadApp : public UploadApp {
protected:
    // Version 50 selects the prompt boot loader generation in the shared table.
    ProfileUploadApp() : UploadApp(DeviceOptions{.hardwareVersion = 50}) {}
};

TEST_F(ProfileUploadApp, ProfileGoesThroughTheBootPromptAndTheSessionGoesOn) {
    // The two-argument constructor takes seven characters, the six letters plus the literal's
    // terminating NUL, before 1000 counting bytes.
    const std::string profile = std::string("voice1", 7) + Counting(1000);
    Upload(UploadKind::Profile, "voice.evc", profile);
    RunUntilFinished();
    EXPECT_EQ(Status(), QStringLiteral("Программирование завершено успешно."));
    // A profile reaches the device unchanged, with no preparation step as there is for firmware.
    EXPECT_EQ(app.model.ReceivedImage(DeviceImage::Profile),
              std::vector<uint8_t>(profile.begin(), profile.end()));
    EXPECT_TRUE(Group().RateLabel()->text().isEmpty());

    // The device is asked for its version again once the port timer's pause is over.
    const size_t commandsAfter = app.Commands().size();
    app.Run(5000);
    ASSERT_NE(app.Port(), nullptr);
    const std::vector<std::u16string> commands = app.Commands();
    EXPECT_NE(std::find(commands.begin() + static_cast<std::ptrdiff_t>(commandsAfter),
                        commands.end(), u" ver"),
              commands.end());
}

} // namespace
