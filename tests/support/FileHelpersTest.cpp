/*
 * Tests the file helpers in a WorkingFolder, where the relative names used here refer to files
 * written into that folder. Reads put the content after any requested head room. They treat absent
 * files, empty files and folders as nothing, read text as Windows-1251 and accept Cyrillic file
 * names. A write must replace the old file without leaving extra entries. A failed write,
 * including one cut short by a file-size limit, must report false and keep the old content.
 */
#include "TStringPrinter.h"
#include "WorkingFolder.h"
#include "support/TString.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// Goes through the path's UTF-16 form so Cyrillic names reach the helpers unchanged.
TString PathText(const fs::path& path) {
    return TString(path.u16string());
}

bool Write(const fs::path& path, const std::string& bytes) {
    return WriteWholeFile(PathText(path), reinterpret_cast<const uint8_t*>(bytes.data()),
                          bytes.size());
}

size_t EntryCount(const fs::path& folder) {
    // Counts the folder's direct entries; the tests use it to show that no temporary file is left
    // behind.
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(Files, ReadWholeFilePutsBytesAfterTheHeadRoom) {
    WorkingFolder folder;
    folder.WriteFile("data.bin", std::string("\x01\x00\xFF", 3));
    // Starts nonzero so the check proves ReadWholeFile sets the count itself.
    size_t count = 99;
    // Head room of 2: the buffer holds two zero bytes, then the three file bytes, and count
    // reports only the file bytes.
    const auto bytes = ReadWholeFile("data.bin", count, 2);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0x01);
    EXPECT_EQ(bytes[3], 0x00);
    EXPECT_EQ(bytes[4], 0xFF);
}

TEST(Files, AbsentEmptyOrFolderReadsAsNothing) {
    WorkingFolder folder;
    folder.WriteFile("empty.txt", "");
    fs::create_directory(folder / "sub");
    for (const char* name : {"missing.txt", "empty.txt", "sub"}) {
        size_t count = 99;
        EXPECT_EQ(ReadWholeFile(name, count), nullptr) << name;
        EXPECT_EQ(count, 0u) << name;
        EXPECT_TRUE(ReadTextFile(name).IsEmpty()) << name;
    }
    EXPECT_FALSE(CanReadFile("missing.txt"));
    EXPECT_FALSE(CanReadFile("sub"));
    // An empty file counts as readable even though reading it gives nothing.
    EXPECT_TRUE(CanReadFile("empty.txt"));
}

TEST(Files, TextFilesAreWindows1251AndPathsMayBeCyrillic) {
    WorkingFolder folder;
    const TString name(u"настройки.txt");
    ASSERT_TRUE(Write(folder.Path() / fs::path(name.Str()), "\xCF\xF0\xE8\xE2\xE5\xF2\r\n"));
    EXPECT_TRUE(CanReadFile(name));
    EXPECT_EQ(ReadTextFile(name), TString(u"Привет\r\n"));
}

TEST(WriteWholeFile, ReplacesTheOldContentAndLeavesNoTemporary) {
    WorkingFolder folder;
    folder.WriteFile("last.set", "old content that is longer");
    ASSERT_TRUE(Write(folder / "last.set", "new"));
    EXPECT_EQ(folder.ReadFile("last.set"), "new");
    ASSERT_TRUE(Write(folder / "empty.set", ""));
    EXPECT_TRUE(fs::exists(folder / "empty.set"));
    EXPECT_EQ(fs::file_size(folder / "empty.set"), 0u);
    // Only last.set and empty.set; a leftover temporary would make this 3.
    EXPECT_EQ(EntryCount(folder.Path()), 2u);
}

TEST(WriteWholeFile, FailureReportsFalseAndLeavesTheTarget) {
    WorkingFolder folder;
    fs::create_directory(folder / "target");
    folder.WriteFile("target/inside.txt", "kept");
    // Writing over a folder fails, and what the folder holds stays as it was.
    EXPECT_FALSE(Write(folder / "target", "bytes"));
    EXPECT_EQ(folder.ReadFile("target/inside.txt"), "kept");
    EXPECT_FALSE(Write(folder / "no-such-folder" / "file.txt", "bytes"));
    // Only the target folder remains, so the failed write into a missing folder created nothing.
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

// A full disk in miniature: the file-size limit makes the write fail part-way.
TEST(WriteWholeFile, FullDiskKeepsTheOldFileWhole) {
    WorkingFolder folder;
    folder.WriteFile("last.set", "old");
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // 4096 bytes are allowed against a 100000-byte write, so the write fails part-way.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = Write(folder / "last.set", std::string(100000, 'x'));
    // The limit and handler are restored before any expectation runs, so a failed check cannot
    // leave them in force.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(folder.ReadFile("last.set"), "old");
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

} // namespace
