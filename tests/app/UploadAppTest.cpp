#include "app/AppHarness.h"
#include "qtsupport/QtText.h"
#include "ui/TerminalGroup.h"
#include "ui/UpdateGroup.h"
#include "upload/UploadFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t StepMs = 10;

std::string Counting(size_t count) {
    std::string bytes(count, '\0');
    for (size_t at = 0; at < count; ++at)
        bytes[at] = static_cast<char>(at * 7 + 3);
    return bytes;
}

class UploadApp : public testing::Test {
protected:
    explicit UploadApp(DeviceOptions options = {}) : app(std::move(options)) {}

    // Connected and identified: the window is enabled again.
    void SetUp() override {
        ASSERT_TRUE(app.RunUntilConnected());
        for (uint32_t waited = 0; waited < 5000 && !app.window->isEnabled(); waited += StepMs)
            app.Run(StepMs);
        ASSERT_TRUE(app.window->isEnabled());
        app.Run(2000);             // the status poll has begun
        app.dialogs.calls.clear(); // the offer to read the configuration
    }

    // Puts the file into the kind's field as the "..." dialog would and clicks its button.
    void Upload(UploadKind kind, const std::string& name, const std::string& bytes) {
        app.folder.WriteFile(name, bytes);
        Group().Row(kind).field->setText(
            ToQString(TString((app.folder.Path() / name).u16string())));
        Group().Row(kind).uploadButton->click();
    }

    // Runs until the upload ends; the rate label's texts seen on the way.
    QStringList RunUntilFinished(uint32_t most = 60000) {
        QStringList rates;
        for (uint32_t waited = 0; waited < most && Group().CancelButton()->isEnabled();
             waited += StepMs) {
            app.Run(StepMs);
            const QString rate = Group().RateLabel()->text();
            if (!rate.isEmpty() && (rates.isEmpty() || rates.back() != rate))
                rates << rate;
        }
        return rates;
    }

    const UpdateGroup& Group() const { return app.Main().Update(); }
    QString Status() const { return Group().StatusLabel()->text(); }

    AppHarness app;
};

class FirmwareUploadApp : public UploadApp {
protected:
    FirmwareUploadApp() : UploadApp(DeviceOptions{.hardwareVersion = 401}) {}
};

TEST_F(FirmwareUploadApp, FirmwareReachesTheDeviceWhichComesBackAfterTheHold) {
    const std::string firmware = Counting(3000);
    const size_t commandsBefore = app.Commands().size();
    Upload(UploadKind::Firmware, "new.enc", firmware);
    EXPECT_TRUE(Group().CancelButton()->isEnabled());
    EXPECT_EQ(Status(), QStringLiteral("Заливка прошивки"));

    const QStringList rates = RunUntilFinished();
    EXPECT_EQ(app.Commands().size(), commandsBefore) << "no status poll while the upload runs";
    EXPECT_EQ(Status(), QStringLiteral("Прошивка завершена успешно"));
    app.Run(100); // the final command is still on its way
    const std::vector<uint8_t> file(firmware.begin(), firmware.end());
    EXPECT_EQ(app.model.ReceivedImage(DeviceImage::Firmware),
              PrepareUploadFile(UploadKind::Firmware, file, 401)->bytes);
    ASSERT_FALSE(rates.isEmpty()) << "the rate shows once the first blocks are through";
    EXPECT_TRUE(rates.front().contains(QStringLiteral("/с, осталось ")))
        << rates.front().toStdString();
    EXPECT_TRUE(Group().RateLabel()->text().isEmpty());
    EXPECT_EQ(Group().ProgressBar()->value(), 0);
    EXPECT_TRUE(app.Main().Terminal().SendButton()->isEnabled());

    // The device restarts into its firmware: the session ends and discovery waits 10 s.
    EXPECT_EQ(app.Port(), nullptr);
    const int linesBefore = app.linesOpened;
    app.Run(9000);
    EXPECT_EQ(app.linesOpened, linesBefore) << "no port is probed during the hold";
    EXPECT_TRUE(app.RunUntilConnected(5000));
}

TEST_F(FirmwareUploadApp, ButtonDoesNothingWithAnEmptyFieldOrWithoutASession) {
    Group().Row(UploadKind::Sounds).field->clear();
    Group().Row(UploadKind::Sounds).uploadButton->click();
    EXPECT_FALSE(Group().CancelButton()->isEnabled());
    EXPECT_TRUE(Status().isEmpty());

    app.silent = true;
    app.Run(6000);
    ASSERT_EQ(app.Port(), nullptr);
    Upload(UploadKind::Firmware, "new.enc", Counting(100));
    EXPECT_FALSE(Group().CancelButton()->isEnabled());
    EXPECT_TRUE(Status().isEmpty());
}

TEST_F(FirmwareUploadApp, ClosingDuringAnUploadAsksBeforeCancelling) {
    Upload(UploadKind::Firmware, "new.enc", Counting(40000));
    app.Run(200);
    ASSERT_TRUE(Group().CancelButton()->isEnabled());

    app.dialogs.answers = {false, true};
    EXPECT_FALSE(app.window->close());
    ASSERT_EQ(app.dialogs.Messages(),
              QStringList{QStringLiteral(
                  "Вопрос: Идёт загрузка в устройство. Прервать её и закрыть программу?")});
    app.Run(200);
    EXPECT_TRUE(Group().CancelButton()->isEnabled()) << "the upload goes on";

    EXPECT_TRUE(app.window->close());
    EXPECT_EQ(Status(), QStringLiteral("Отменено пользователем."));
    EXPECT_EQ(app.Port(), nullptr);
}

TEST_F(FirmwareUploadApp, ATerminationRequestClosesWithoutAsking) {
    Upload(UploadKind::Firmware, "new.enc", Counting(40000));
    app.Run(200);
    ASSERT_TRUE(Group().CancelButton()->isEnabled());
    app.window->CloseOnRequest();
    EXPECT_TRUE(app.dialogs.calls.empty());
    EXPECT_EQ(app.Port(), nullptr) << "the session ended with the window";
}

TEST_F(FirmwareUploadApp, SilentDuringAnUploadEndsTheUploadAndDiscoveryGoesOn) {
    Upload(UploadKind::Firmware, "new.enc", Counting(40000));
    app.Run(300);
    ASSERT_TRUE(Group().CancelButton()->isEnabled());
    app.silent = true;
    RunUntilFinished(20000);
    EXPECT_FALSE(Group().CancelButton()->isEnabled());
    EXPECT_TRUE(Group().Row(UploadKind::Firmware).uploadButton->isEnabled());
    app.Run(3000);
    EXPECT_EQ(app.Port(), nullptr) << "a device that stays silent is lost";
    app.silent = false;
    EXPECT_TRUE(app.RunUntilConnected(15000)) << "the device is found again";
}

TEST_F(FirmwareUploadApp, UnpluggedDuringAnUploadEndsTheSessionAndDiscoveryGoesOn) {
    Upload(UploadKind::Firmware, "new.enc", Counting(40000));
    app.Run(300);
    ASSERT_TRUE(Group().CancelButton()->isEnabled());
    const int linesBefore = app.linesOpened;
    app.end->Unplug();
    RunUntilFinished(20000);
    EXPECT_FALSE(Group().CancelButton()->isEnabled());
    // The session ends once the upload has given up, and discovery opens the port again.
    app.Run(3000);
    EXPECT_GT(app.linesOpened, linesBefore);
    EXPECT_NE(app.Port(), nullptr) << "the device is found again";
}

class ProfileUploadApp : public UploadApp {
protected:
    ProfileUploadApp() : UploadApp(DeviceOptions{.hardwareVersion = 50}) {}
};

TEST_F(ProfileUploadApp, ProfileGoesThroughTheBootPromptAndTheSessionGoesOn) {
    const std::string profile = std::string("voice1", 7) + Counting(1000);
    Upload(UploadKind::Profile, "voice.evc", profile);
    RunUntilFinished();
    EXPECT_EQ(Status(), QStringLiteral("Программирование завершено успешно."));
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
