// The settings file buttons of the main window and "last.set" at the end of a session.
#include "WindowFixture.h"

#include "config/SettingsPages.h"
#include "link/PortDiscovery.h"
#include "session/DeviceSession.h"
#include "ui/ConnectionGroup.h"
#include "ui/DialogAdapters.h"
#include "ui/SettingsFilesView.h"
#include "ui/SettingsGroup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace {

// Lists no candidates, so the discovery built on it never finds a device and the session in these
// tests always runs without one.
class NoPorts : public PortEnumerator {
public:
    std::vector<PortCandidate> List() override { return {}; }
};

// The window with the shipped interface description, a session without a device, the settings
// pages and the settings files on them.
class SettingsFilesViewTest : public WindowFixture {
protected:
    // The shipped data must be in the folder before Open, because the window reads its files while
    // it is built; the pages need the window's page area and the view needs the finished pages.
    void SetUp() override {
        folder.CopyShippedData();
        Open();
        pages.emplace(window->Pages(), window.get(), *log, messages, SettingsPagesHooks{});
        view.emplace(*window, session, *pages, messages);
    }
    // The view is built on references to the pages, the window and the session, so it goes first,
    // then the pages; both go before the base class destroys the window and the log.
    void TearDown() override {
        view.reset();
        pages.reset();
        WindowFixture::TearDown();
    }
    // Setting the list's index from code does not run the device-type handler (see the start-up
    // tests), so the interface for that type is loaded explicitly.
    void ChooseType(int index) {
        window->Main().Connection().DeviceTypeList()->setCurrentIndex(index);
        pages->LoadInterface(index, true);
    }
    // Parameter 158 is edited through a line edit; at the end of a session its text is written as
    // the "Edit" value of the entry with "Value" 158.
    QLineEdit* ObjectName() {
        return qobject_cast<QLineEdit*>(pages->Parameters().FindParameter(158)->control);
    }
    void Click(HeaderButton button) { window->Header().Button(button)->click(); }

    // Members are constructed in declaration order and each of these takes a reference to the one
    // above it, so this order must stay.
    NoPorts noPorts;
    PortDiscovery discovery{noPorts, {}, {}};
    DeviceSession session{discovery};
    DialogMessages messages{dialogs};
    std::optional<SettingsPages> pages;
    std::optional<SettingsFilesView> view;
};

// Type index 1 writes a file whose first entry is the hardware number 406; clearing the field
// before reading proves the text comes back from the file, and the settings dialog remembers the
// chosen name.
TEST_F(SettingsFilesViewTest, HeaderButtonsWriteAndReadTheChosenFile) {
    ChooseType(1);
    ObjectName()->setText(QStringLiteral("Склад"));
    dialogs.files.push_back(QStringLiteral("saved.set"));
    Click(HeaderButton::WriteFile);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, FakeDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.calls[0].caption, QStringLiteral("Сохранить настройки"));
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral(".set (*.set)"));
    EXPECT_EQ(folder.ReadFile("saved.set").substr(0, 20), "[\n\t{\n\t\t\"HW\" : 406\n\t}");

    ObjectName()->clear();
    dialogs.files.push_back(QStringLiteral("saved.set"));
    Click(HeaderButton::ReadFile);
    EXPECT_EQ(dialogs.calls.back().kind, FakeDialogs::Kind::OpenFile);
    EXPECT_EQ(dialogs.calls.back().caption, QStringLiteral("Загрузка параметров"));
    EXPECT_EQ(ObjectName()->text(), QStringLiteral("Склад"));
    EXPECT_EQ(window->FileDialogs()[FileDialogKind::Settings].fileName,
              QStringLiteral("saved.set"));
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

// The file names hardware 414, which belongs to list index 4, so reading it moves both the list
// and the built pages from 1 to 4; the entry with "Check" true leaves parameter 125 marked as
// modified.
TEST_F(SettingsFilesViewTest, FileOfAnotherTypeSwitchesTheListWithoutADevice) {
    ChooseType(1);
    folder.WriteFile("k4.set", R"([{"HW": 414}, {"Value": 125, "Check": true}])");
    dialogs.files.push_back(QStringLiteral("k4.set"));
    Click(HeaderButton::ReadFile);
    EXPECT_EQ(window->Main().Connection().DeviceTypeList()->currentIndex(), 4);
    EXPECT_EQ(pages->BuiltTypeIndex(), 4);
    EXPECT_TRUE(pages->Parameters().FindParameter(125)->modified);
}

// The missing subfolder makes the write fail; the one message carries the path and then, after ":
// ", the reason.
TEST_F(SettingsFilesViewTest, FileThatCannotBeWrittenIsReportedWithPathAndReason) {
    ChooseType(1);
    dialogs.files.push_back(QStringLiteral("no such folder/saved.set"));
    Click(HeaderButton::WriteFile);
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages()[0].startsWith(
        QStringLiteral("Ошибка: Не удалось записать файл no such folder/saved.set: ")));
}

// The first click finds no scripted answer, so the question is not confirmed and the edited text
// stays; the second, answered true, loads the type's factory file.
TEST_F(SettingsFilesViewTest, FactoryButtonAsksAndLoadsTheSelectedTypesFile) {
    ChooseType(1);
    ObjectName()->setText(QStringLiteral("changed"));
    QPushButton* factory = window->Main().Settings().FactorySettingsButton();
    factory->click();
    EXPECT_EQ(ObjectName()->text(), QStringLiteral("changed"));
    dialogs.answers = {true};
    factory->click();
    EXPECT_EQ(ObjectName()->text(), QStringLiteral("Объект"));
    EXPECT_EQ(dialogs.Messages().size(), 2); // the two questions, no hint without a device
}

// Emitting the signal directly stands in for a real session end; the saved text must sit in the
// "Edit" of parameter 158's entry.
TEST_F(SettingsFilesViewTest, SessionEndSavesTheLastSettings) {
    ChooseType(1);
    ObjectName()->setText(QStringLiteral("at the end"));
    emit session.Ending();
    EXPECT_NE(folder.ReadFile("last.set").find("\"Value\" : 158,\n\t\t\"Edit\" : \"at the end\""),
              std::string::npos);
}

} // namespace
