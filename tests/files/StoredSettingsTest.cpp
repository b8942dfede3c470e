/*
 * Checks StoredSettings: the factory settings file of each device type, and the last settings
 * carried across a type change. Factory settings load only after the window's question is answered
 * yes, and the hint follows only with a device connected. Last settings work once
 * PlugInLastSettings hooks saving and loading into SettingsPages. The description gives number 5
 * to every type and 8 and 9 to one type each, so a test can see which values cross a type change.
 */
#include "FilesHarness.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Number 5 on every type, 8 on "Korvan K2" only, 9 on "Korvan K1" only.
const QString description = OneTab(QStringLiteral(R"(
    {"Type": "EditList", "Values": [5], "Captions": ["common"]},
    {"Type": "EditList", "Values": [8], "HW": ["412"], "Captions": ["K2"]},
    {"Type": "EditList", "Values": [9], "HW": ["406"], "Captions": ["K1"]})"));

// The window records each message as caption, ": ", text, so these are the question and the hint
// exactly as they appear in shown.
const QString question =
    QStringLiteral("Предупреждение: Вы уверены, что хотите загрузить заводские настройки?");
const QString hint = QStringLiteral(
    "Подсказка: Для полного применения настроек их необходимо записать в устройство.");

QString TextOf(FilesHarness& files, int32_t number) {
    return qobject_cast<QLineEdit*>(files.At(number).control)->text();
}

// The stored settings plugged into the device type change, as the window does.
void PlugInLastSettings(FilesHarness& files) {
    // The lambdas hold files by reference, so the harness must outlive any use of the hooks by the
    // pages.
    files.Settings().SetLastSettingsHooks([&files] { files.stored.SaveLastSettings(); },
                                          [&files] { files.stored.LoadLastSettings(); });
}

TEST(FactorySettings, PathPerDeviceType) {
    // The name is the type's hardware code under Configs, and index 0 gives "0".
    EXPECT_EQ(FactorySettingsPath(0), TString(u"Configs/0.set"));
    EXPECT_EQ(FactorySettingsPath(1), TString(u"Configs/406.set"));
    EXPECT_EQ(FactorySettingsPath(4), TString(u"Configs/414.set"));
}

TEST(FactorySettings, LoadsAfterYesAndHintsOnlyWithADevice) {
    struct Case {
        const char* name;
        bool yes;
        bool connected;
        bool fileExists;
        QStringList shown;
        QString text;
    };
    // The factory file names HW 412 although type 1 is built; an absent file still shows question
    // and hint and leaves the text alone.
    const Case cases[] = {
        {"No changes nothing", false, true, true, {question}, "user's"},
        {"Yes without a device", true, false, true, {question}, "factory"},
        {"Yes with a device", true, true, true, {question, hint}, "factory"},
        {"absent file, device", true, true, false, {question, hint}, "user's"},
    };
    for (const Case& c : cases) {
        FilesHarness files(description);
        files.ChooseType(1);
        if (c.fileExists)
            files.pages.folder.WriteFile("Configs/406.set",
                                         R"([{"HW": 412}, {"Value": 5, "Edit": "factory"}])");
        qobject_cast<QLineEdit*>(files.At(5).control)->setText(QStringLiteral("user's"));
        files.window.answerYes = c.yes;
        files.window.connected = c.connected;
        files.stored.LoadFactorySettings();
        EXPECT_EQ(files.window.shown, c.shown) << c.name;
        EXPECT_EQ(TextOf(files, 5), c.text) << c.name;
        EXPECT_EQ(files.window.selected, 1) << c.name; // the file's "HW" is not followed
        EXPECT_TRUE(files.Errors().isEmpty()) << c.name;
    }
}

TEST(LastSettings, TypeChangeKeepsTheCommonNumbersAndNotTheFilesType) {
    FilesHarness files(description);
    PlugInLastSettings(files);
    files.ChooseType(1);
    qobject_cast<QLineEdit*>(files.At(5).control)->setText(QStringLiteral("kept"));
    qobject_cast<QLineEdit*>(files.At(9).control)->setText(QStringLiteral("K1 only"));

    files.ChooseType(2);
    // Leaving type 1 saved last.set with the old type's HW 406.
    EXPECT_NE(files.pages.folder.ReadFile("last.set").find("\"HW\" : 406"), std::string::npos);
    EXPECT_EQ(files.Settings().BuiltTypeIndex(), 2);
    EXPECT_EQ(files.window.selected, 2);
    EXPECT_EQ(TextOf(files, 5), QStringLiteral("kept"));
    // Number 8 starts empty on type 2, and 9 is dropped because type 2 has no such number.
    EXPECT_EQ(TextOf(files, 8), QString());
    EXPECT_TRUE(files.Errors().isEmpty());

    // The same type identified again: saved, rebuilt and filled from the same file.
    qobject_cast<QLineEdit*>(files.At(8).control)->setText(QStringLiteral("K2 value"));
    files.ChooseType(2);
    EXPECT_EQ(TextOf(files, 5), QStringLiteral("kept"));
    EXPECT_EQ(TextOf(files, 8), QStringLiteral("K2 value"));
}

TEST(LastSettings, PagesThatWereNeverBuiltAreNotSaved) {
    FilesHarness files(description);
    PlugInLastSettings(files);
    // Three attempts follow: a save before any type was built, a save after a build from a broken
    // description failed, and the save hooked into the change to type 2. None of them may
    // overwrite this content.
    files.pages.folder.WriteFile("last.set", "previous run");
    files.stored.SaveLastSettings(); // the session ends before any type was chosen
    files.pages.WriteDescription(QStringLiteral("{ broken"));
    files.ChooseType(1);
    files.stored.SaveLastSettings();
    files.ChooseType(2);
    EXPECT_EQ(files.pages.folder.ReadFile("last.set"), "previous run");
}

TEST(LastSettings, WriteFailureIsLogged) {
    FilesHarness files(description);
    files.ChooseType(1);
    // A folder occupies the path of last.set, so the save cannot write the file.
    files.pages.folder.WriteFile("last.set/blocked", "x"); // a folder stands in the way
    files.stored.SaveLastSettings();
    EXPECT_TRUE(files.pages.LogText().contains(QStringLiteral("last.set not written")));
}

} // namespace
