// "terminal.txt": the dialogs' file names and the command history between runs.
#include "WindowFixture.h"

#include "ui/FileDialogMemory.h"
#include "ui/TerminalFile.h"
#include "ui/TerminalGroup.h"

#include <QComboBox>

#include <filesystem>

namespace {

// Only the window fixture is needed; most cases here work on "terminal.txt" in its temporary
// folder.
class TerminalFileTest : public WindowFixture {};

const std::string Cp1251Sample = "\xcf\xf0\xee\xf8\xe8\xe2\xea\xe0"; // "Прошивка"

// Four dialog names come first, then the history, each line ending in CR LF; the empty first name
// is kept as an empty line so later names keep their positions, and the Cyrillic path is stored in
// Windows-1251.
TEST_F(TerminalFileTest, RoundTripKeepsEmptyLinesWithCrLfAndWindows1251) {
    TerminalFileContents contents;
    contents.dialogFileNames = {QString(), QStringLiteral("C:\\Прошивка\\k4.evc"),
                                QStringLiteral("/home/user/a.set"), QStringLiteral("s.psnd")};
    contents.history = {QStringLiteral("#S0?"), QStringLiteral("ver")};
    TerminalFile::Write(contents);

    EXPECT_EQ(folder.ReadFile("terminal.txt"),
              "\r\nC:\\" + Cp1251Sample +
                  "\\k4.evc\r\n/home/user/a.set\r\ns.psnd\r\n#S0?\r\nver\r\n");
    const TerminalFileContents read = TerminalFile::Read();
    EXPECT_EQ(read.dialogFileNames, contents.dialogFileNames);
    EXPECT_EQ(read.history, contents.history);
}

// A missing file gives four empty names and no history; a file with one LF-ended line fills the
// first name only.
TEST_F(TerminalFileTest, MissingOrShortFileGivesEmptyNames) {
    const std::array<QString, 4> empty;
    EXPECT_EQ(TerminalFile::Read().dialogFileNames, empty);
    EXPECT_TRUE(TerminalFile::Read().history.isEmpty());
    folder.WriteFile("terminal.txt", "a.enc\n");
    const TerminalFileContents read = TerminalFile::Read();
    EXPECT_EQ(read.dialogFileNames[0], QStringLiteral("a.enc"));
    EXPECT_TRUE(read.dialogFileNames[1].isEmpty());
}

// Both slash kinds count as separators and the last one wins; a bare name gives ".", a name in the
// root keeps "/", and an empty name gives an empty folder.
TEST_F(TerminalFileTest, FolderIsThePartBeforeTheLastSeparator) {
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"", ""},
        {"fw.enc", "."},
        {"C:\\fw\\k4.enc", "C:\\fw"},
        {"/home/user/fw/k4.enc", "/home/user/fw"},
        {"C:\\mixed/dir\\k4.enc", "C:\\mixed/dir"},
        {"/tmp\\odd/k4.enc", "/tmp\\odd"},
        {"/k4.enc", "/"},
    };
    for (const auto& item : cases)
        EXPECT_EQ(FolderOf(QString::fromUtf8(item.name)), QString::fromUtf8(item.folder))
            << item.name;
}

// The empty first line leaves the firmware dialog without name or folder, "set.set" has the folder
// ".", and lines after the fourth are history, decoded from Windows-1251.
TEST_F(TerminalFileTest, WindowRestoresAndSavesNamesAndHistory) {
    folder.WriteFile("terminal.txt", "\r\n/data/k4.evc\r\nset.set\r\n/snd/a.psnd\r\n" +
                                         Cp1251Sample + "\r\nver\r\n");
    TForm1& form = Open();
    const FileDialogMemory& dialogs = form.FileDialogs();
    EXPECT_TRUE(dialogs[FileDialogKind::Firmware].fileName.isEmpty());
    EXPECT_TRUE(dialogs[FileDialogKind::Firmware].folder.isEmpty());
    EXPECT_EQ(dialogs[FileDialogKind::Profile].folder, QStringLiteral("/data"));
    EXPECT_EQ(dialogs[FileDialogKind::Settings].folder, QStringLiteral("."));
    EXPECT_EQ(dialogs[FileDialogKind::Sounds].fileName, QStringLiteral("/snd/a.psnd"));
    EXPECT_EQ(form.Main().Terminal().History(),
              QStringList({QStringLiteral("Прошивка"), QStringLiteral("ver")}));
    EXPECT_TRUE(form.Main().Terminal().CommandEntry()->currentText().isEmpty());

    // Changing one remembered name and closing writes the file anew with that name in the first
    // line and everything else as read.
    form.FileDialogs().Restore(FileDialogKind::Firmware, QStringLiteral("/fw/new.enc"));
    CloseAll();
    EXPECT_EQ(folder.ReadFile("terminal.txt"), "/fw/new.enc\r\n/data/k4.evc\r\nset.set\r\n"
                                               "/snd/a.psnd\r\n" +
                                                   Cp1251Sample + "\r\nver\r\n");
}

// A directory where the file should be makes the write at closing fail; the close goes on and the
// directory is left in place.
TEST_F(TerminalFileTest, UnwritableFileIsIgnored) {
    std::filesystem::create_directory(folder / "terminal.txt");
    Open();
    CloseAll();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "terminal.txt"));
}

} // namespace
