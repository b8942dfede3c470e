/*
 * Checks how SettingsFile writes the pages into a settings file and reads one back: the exact
 * bytes written, the round trip through edits, lists and check boxes, which entries are reported
 * as incorrect, and when a file's HW entry switches the device type. Each test builds a fresh
 * FilesHarness, builds type 1 with ChooseType, then changes controls or feeds text through Read.
 * It checks the controls, the modified flags, the window's selection and the messages recorded in
 * the sink.
 */
#include "FilesHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Numbers 5 (edit), 6 (list), 7 (check) on every type; 8 (edit) on "Korvan K2" only.
const QString description = OneTab(QStringLiteral(R"(
    {"Type": "EditList", "Values": [5], "Captions": ["edit"]},
    {"Type": "ComboSameList", "Values": [6], "Captions": ["list"], "Contents": ["a", "b", "c"]},
    {"Type": "CheckList", "Values": [7], "Captions": ["check"]},
    {"Type": "EditList", "Values": [8], "HW": ["412"], "Captions": ["K2 edit"]})"));

// qobject_cast gives null when the control is of another kind, so each helper must be used on a
// number of the matching kind.
QLineEdit* EditOf(const Parameter& parameter) {
    return qobject_cast<QLineEdit*>(parameter.control);
}
QComboBox* ListOf(const Parameter& parameter) {
    return qobject_cast<QComboBox*>(parameter.control);
}
QCheckBox* BoxOf(const Parameter& parameter) {
    return qobject_cast<QCheckBox*>(parameter.control);
}

// Only 5, 6 and 7: number 8 is not built on type 1, and At would dereference a null.
void ClearModified(FilesHarness& files) {
    for (int32_t number : {5, 6, 7})
        files.At(number).modified = false;
}

TEST(SettingsFile, WithoutPagesHoldsOnlyTheUnknownType) {
    FilesHarness files(description);
    // Before any type is chosen, the file holds only the HW entry, with 0.
    EXPECT_EQ(files.Written(), "[\n\t{\n\t\t\"HW\" : 0\n\t}\n]");
}

TEST(SettingsFile, ExampleFileByteForByte) {
    const QString exampleTypes = OneTab(QStringLiteral(R"(
        {"Type": "EditList", "Values": [5], "Captions": ["edit"]},
        {"Type": "CheckList", "Values": [7], "Captions": ["check"]})"));
    FilesHarness files(exampleTypes);
    files.ChooseType(1);
    EditOf(files.At(5))->setText(QStringLiteral("Тест 1"));
    EXPECT_EQ(files.Written(), "[\n\t{\n\t\t\"HW\" : 406\n\t},\n\t{\n\t\t\"Value\" : 5,\n\t\t"
                               "\"Edit\" : \"\\u0422\\u0435\\u0441\\u0442 1\"\n\t},\n\t{\n\t\t"
                               "\"Value\" : 7,\n\t\t\"Check\" : false\n\t}\n]");
}

TEST(SettingsFile, ListWithoutSelectionIsWrittenAsMinusOne) {
    FilesHarness files(description);
    files.ChooseType(1);
    ListOf(files.At(6))->setCurrentIndex(-1);
    EXPECT_NE(files.Written().find("\"Value\" : 6,\n\t\t\"Combo\" : -1\n"), std::string::npos);
}

TEST(SettingsFile, ControlsReadBackAsWrittenAndAreMarkedForWriting) {
    FilesHarness files(description);
    files.ChooseType(1);
    const QString awkward = QStringLiteral("\"Охрана\"\\ on\tthe\r\nline ф");
    EditOf(files.At(5))->setText(awkward);
    ListOf(files.At(6))->setCurrentIndex(2);
    BoxOf(files.At(7))->setChecked(true);
    const std::string written = files.Written();
    // The text holds quotes, a backslash, a tab, CR LF and Cyrillic, all of which must come out
    // escaped.
    EXPECT_EQ(written.find_first_of("\x80\xff\r"), std::string::npos); // ASCII only, LF lines

    files.ChooseType(1); // fresh pages
    // Cleared after the rebuild, so any mark seen next comes from the read alone.
    ClearModified(files);
    files.Read(written);
    EXPECT_EQ(EditOf(files.At(5))->text(), awkward);
    EXPECT_EQ(ListOf(files.At(6))->currentIndex(), 2);
    EXPECT_TRUE(BoxOf(files.At(7))->isChecked());
    for (int32_t number : {5, 6, 7})
        EXPECT_TRUE(files.At(number).modified) << number;
    EXPECT_TRUE(files.Errors().isEmpty());

    // An edit the file leaves as it was is not marked; lists and check boxes always are.
    ClearModified(files);
    files.Read(written);
    EXPECT_FALSE(files.At(5).modified);
    EXPECT_TRUE(files.At(6).modified);
    EXPECT_TRUE(files.At(7).modified);
}

TEST(SettingsFile, MalformedFilesApplyNothing) {
    // In turn: a missing closing bracket, an object instead of an array, a bare string, and text
    // after the array.
    const char* malformed[] = {R"([{"Value": 5, "Edit": "x"})", R"({"Value": 5, "Edit": "x"})",
                               "\"text\"", "[{\"Value\": 5, \"Edit\": \"x\"}] trailing"};
    for (const char* text : malformed) {
        FilesHarness files(description);
        files.ChooseType(1);
        files.Read(text);
        // A malformed file yields exactly one format message and leaves the edit empty.
        EXPECT_EQ(files.Errors(), QStringList{"Ошибка: Файл имеет некорректный формат"}) << text;
        EXPECT_EQ(EditOf(files.At(5))->text(), QString()) << text;
    }
}

TEST(SettingsFile, AbsentOrEmptyFileDoesNothing) {
    FilesHarness files(description);
    files.ChooseType(1);
    // Both an absent path and an empty file are passed over without any message.
    files.file.ReadSettingsFile(TString(u"absent.set"), true);
    files.Read("");
    EXPECT_TRUE(files.Errors().isEmpty());
}

TEST(SettingsFile, EntriesWithoutTheirMemberAreReportedAndTheRestApplied) {
    FilesHarness files(description);
    files.ChooseType(1);
    // The first four entries carry a member of the wrong kind for their number; the next four have
    // no numeric Value; 999 and 8 are not on these pages; the last three are valid.
    files.Read(R"([
        {"Value": 5, "Check": true},
        {"Value": 5, "Edit": 12},
        {"Value": 6, "Combo": "1"},
        {"Value": 7, "Check": 1},
        {"Value": "5", "Edit": "x"},
        {"Edit": "x"},
        [5],
        {"HW": "412"},
        {"Value": 999, "Edit": "unknown numbers are skipped"},
        {"Value": 8, "Edit": "not on this type"},
        {"Value": 5, "Edit": "applied"},
        {"Value": 6, "Combo": 1},
        {"Value": 7, "Check": true}
    ])");
    const QString caption = QStringLiteral("Некорректный параметр: ");
    // Wrong-kind entries are reported by their number; entries without a numeric Value are
    // reported as compact JSON, with members in the order shown here rather than the file's order.
    // Unknown numbers produce no message.
    EXPECT_EQ(files.Errors(),
              (QStringList{caption + "5", caption + "5", caption + "6", caption + "7",
                           caption + R"({"Edit":"x","Value":"5"})", caption + R"({"Edit":"x"})",
                           caption + "[5]", caption + R"({"HW":"412"})"}));
    EXPECT_EQ(EditOf(files.At(5))->text(), QStringLiteral("applied"));
    EXPECT_EQ(ListOf(files.At(6))->currentIndex(), 1);
    EXPECT_TRUE(BoxOf(files.At(7))->isChecked());
    // An "HW" given as a string later in the file is only reported, so type 1 stays selected.
    EXPECT_EQ(files.window.selected, 1);
}

TEST(SettingsFile, DeviceTypeSwitchesOnlyWhenAskedAndNoDeviceIsConnected) {
    const std::string k2File = R"([{"HW": 412}, {"Value": 5, "Edit": "five"},
                                   {"Value": 8, "Edit": "eight"}])";
    struct Case {
        const char* name;
        bool applyDeviceType;
        bool connected;
        int typeAfter;
    };
    // Only a user's file with no device connected follows the file's HW 412 to type 2.
    const Case cases[] = {{"user's file, no device", true, false, 2},
                          {"user's file, device connected", true, true, 1},
                          {"last or factory settings", false, false, 1}};
    for (const Case& c : cases) {
        FilesHarness files(description);
        files.ChooseType(1);
        files.window.connected = c.connected;
        files.Read(k2File, c.applyDeviceType);
        EXPECT_EQ(files.window.selected, c.typeAfter) << c.name;
        EXPECT_EQ(files.Settings().BuiltTypeIndex(), c.typeAfter) << c.name;
        EXPECT_EQ(EditOf(files.At(5))->text(), QStringLiteral("five")) << c.name;
        const Parameter* k2Only = files.Settings().Parameters().FindParameter(8);
        // Number 8 exists only when type 2 was built, and then it takes the file's value.
        EXPECT_EQ(k2Only != nullptr, c.typeAfter == 2) << c.name;
        if (k2Only) {
            EXPECT_EQ(EditOf(*k2Only)->text(), QStringLiteral("eight"));
        }
        EXPECT_TRUE(files.Errors().isEmpty()) << c.name;
        EXPECT_EQ(files.pages.saves, 0) << c.name; // a switch by file keeps "last.set"
    }
}

TEST(SettingsFile, UnknownHardwareCodeTearsThePagesDown) {
    FilesHarness files(description);
    files.ChooseType(1);
    // 999 maps to index 0, so the pages are torn down, entry 5 has nowhere to go, and no message
    // is recorded.
    files.Read(R"([{"HW": 999}, {"Value": 5, "Edit": "nowhere"}])");
    EXPECT_EQ(files.window.selected, 0);
    EXPECT_EQ(files.Settings().BuiltTypeIndex(), 0);
    EXPECT_TRUE(files.Settings().Parameters().Parameters().empty());
    EXPECT_TRUE(files.Errors().isEmpty());
}

TEST(SettingsFile, UnwritablePathGivesTheReasonAndKeepsTheOldFile) {
    FilesHarness files(description);
    files.ChooseType(1);
    // The missing folder makes the write fail with a non-empty reason.
    const FileWriteResult missingFolder =
        files.file.WriteSettingsFile(TString(u"no such folder/out.set"));
    EXPECT_FALSE(missingFolder.written);
    EXPECT_FALSE(missingFolder.reason.isEmpty());

    files.pages.folder.WriteFile("taken/keep", "x");
    // The target path is an existing folder: the write fails and the file inside it is kept.
    const FileWriteResult overFolder = files.file.WriteSettingsFile(TString(u"taken"));
    EXPECT_FALSE(overFolder.written);
    EXPECT_FALSE(overFolder.reason.isEmpty());
    EXPECT_EQ(files.pages.folder.ReadFile("taken/keep"), "x");
}

} // namespace
