// Start-up and close of the main window: their log entries in order, the upload fields filled
// from the working folder, and the hooks the session and the settings pages plug into.
#include "WindowFixture.h"

#include "ui/ConnectionGroup.h"
#include "ui/UpdateGroup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Adds a reader for the log file to the window fixture.
class Startup : public WindowFixture {
protected:
    // The log's entries without their time stamps.
    std::vector<std::string> LogEntries() const {
        // Each log line begins with two space-separated fields before the text; cutting after the
        // second space gives e.g. "x y Program OPENED" → "Program OPENED".
        std::vector<std::string> entries;
        std::istringstream log(folder.ReadFile("log.txt"));
        for (std::string line; std::getline(log, line);)
            entries.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
        return entries;
    }
};

// The close hook runs between "CloseQuery received" and "Program CLOSED"; "Closing logs" comes
// only when CloseAll destroys the log.
TEST_F(Startup, LogsOpenAndCloseAroundTheCloseHook) {
    TForm1& form = Open();
    form.SetCloseHook([this] { log->Write(u"session ended"); });
    form.show();
    EXPECT_TRUE(form.close());
    CloseAll();
    EXPECT_EQ(LogEntries(),
              (std::vector<std::string>{"Program OPENED", "CloseQuery received", "session ended",
                                        "Program CLOSED", "Closing logs"}));
}

// The firmware field takes "a.enc" before "b.enc", and the directory "folder.enc" is not taken;
// the sounds field stays empty although "sounds.psnd" exists.
TEST_F(Startup, UploadFieldsTakeTheFirstFilesOfTheWorkingFolder) {
    for (const char* name : {"b.enc", "a.enc", "voice.evc", "sounds.psnd"})
        folder.WriteFile(name, "x");
    folder.WriteFile("folder.enc/inner", "x");
    const UpdateGroup& update = Open().Main().Update();
    EXPECT_EQ(update.Row(UploadKind::Firmware).field->text(), QStringLiteral("a.enc"));
    EXPECT_EQ(update.Row(UploadKind::Profile).field->text(), QStringLiteral("voice.evc"));
    EXPECT_TRUE(update.Row(UploadKind::Sounds).field->text().isEmpty());
}

// The fourth line of "terminal.txt" is the sounds dialog's remembered name, so that dialog opens
// in "/snd"; the second scripted answer is a cancel, which leaves the firmware field empty and
// records no further call.
TEST_F(Startup, BrowseButtonsOpenTheirRememberedDialogs) {
    folder.WriteFile("terminal.txt", "\r\n\r\n\r\n/snd/old.psnd\r\n");
    const UpdateGroup& update = Open().Main().Update();
    dialogs.files = {QStringLiteral("/new/k.psnd"), std::nullopt};
    update.Row(UploadKind::Sounds).browseButton->click();
    update.Row(UploadKind::Firmware).browseButton->click();

    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].caption, QStringLiteral("Прошивка"));
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral(".psnd (*.psnd)"));
    EXPECT_EQ(dialogs.calls[0].folder, QStringLiteral("/snd"));
    EXPECT_EQ(update.Row(UploadKind::Sounds).field->text(), QStringLiteral("/new/k.psnd"));
    EXPECT_EQ(window->FileDialogs()[FileDialogKind::Sounds].folder, QStringLiteral("/new"));
    EXPECT_TRUE(update.Row(UploadKind::Firmware).field->text().isEmpty()); // cancelled
}

// The ports given to Open come back unchanged as the virtual ports; a change made from code leaves
// the counter at 0, while a Down key on the focused list moves it from 3 to 4 and runs the handler
// once.
TEST_F(Startup, DeviceTypeHandlerRunsOnlyForTheUsersChoice) {
    TForm1& form = Open({QStringLiteral("/dev/pts/7"), QStringLiteral("/dev/pts/9")});
    EXPECT_EQ(form.VirtualPorts(), QStringList({"/dev/pts/7", "/dev/pts/9"}));
    int runs = 0;
    form.SetDeviceTypeChangeHandler([&runs] { ++runs; });
    QComboBox* types = form.Main().Connection().DeviceTypeList();
    types->setCurrentIndex(3);
    EXPECT_EQ(runs, 0);
    form.show();
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    EXPECT_EQ(types->currentIndex(), 4);
    EXPECT_EQ(runs, 1);
}

} // namespace
