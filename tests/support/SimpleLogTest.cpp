/*
 * Tests SimpleLog through the log.txt it writes in a WorkingFolder. All SimpleLog objects alive at
 * once share one file. Each entry carries a time stamp, which Messages checks and strips, and each
 * tagged log puts its tag and a tab before the text. The tests cover text encoding, data and error
 * entries, and whole lines from several threads. They also cover immediate writing to disk, the
 * closing line added when the last log goes, the previous run kept as log.prev.txt, the folding of
 * repeated lines, and a log that cannot open its file.
 */
#include "support/SimpleLog.h"
#include "WorkingFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

using ::testing::ElementsAre;

namespace {

// Splits on LF; getline drops each newline, and a final LF adds no empty element.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Each entry with its time stamp ("2024.01.07 09:04:05.007 ") checked and removed.
std::vector<std::string> Messages(const std::string& text) {
    static const std::regex stamp(R"(^\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.\d{3} )");
    std::vector<std::string> messages;
    for (const std::string& line : Lines(text)) {
        // A line without the stamp is reported and kept unchanged, because regex_replace then has
        // nothing to remove.
        EXPECT_TRUE(std::regex_search(line, stamp)) << line;
        messages.push_back(std::regex_replace(line, stamp, ""));
    }
    return messages;
}

class LogFile : public ::testing::Test {
protected:
    std::string Contents() const { return folder.ReadFile("log.txt"); }
    WorkingFolder folder;
};

TEST_F(LogFile, LogsShareOneFileEachWithItsTag) {
    {
        SimpleLog general;
        general.Write(u"Program OPENED");
        auto port3 = std::make_unique<SimpleLog>();
        port3->SetTag(u"COM3");
        SimpleLog port4;
        port4.SetTag(u"COM4");
        port3->Write(std::string("opened"));
        port4.Write(TString("opened"));
        port3.reset(); // not the last one: writes nothing
        // Three entries and no closing line yet, because general and port4 are still alive.
        EXPECT_EQ(Messages(Contents()).size(), 3u);
        // Written after port3 is gone, so the file must still be open; the Cyrillic text must
        // appear as Windows-1251 bytes.
        general.Write(TString(u"Программа"));
    }
    EXPECT_THAT(Messages(Contents()),
                ElementsAre("Program OPENED", "COM3:\topened", "COM4:\topened",
                            "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0", "Closing logs"));
    // Entries end with LF alone; the closing line has the one blank after the time stamp.
    EXPECT_TRUE(std::regex_search(Contents(), std::regex(R"(\.\d{3} Closing logs\n$)")));
    EXPECT_EQ(Contents().find('\r'), std::string::npos);
}

TEST_F(LogFile, DataErrorsAndPercentSigns) {
    {
        SimpleLog log;
        log.SetTag(TString(u"Порт"));
        const uint8_t bytes[] = {0x05, 0xAB};
        // The bytes become two-digit upper-case hex, each followed by a blank, after the prefix
        // and a tab.
        log.WriteData(" ---> ", bytes, 2);
        // Null data of length zero gives the prefix and tab alone.
        log.WriteData("empty", nullptr, 0);
        log.WriteError("Open", 5);
        errno = 2;
        // Without a code, WriteError takes errno, which is 2 here.
        log.WriteError("Read");
        // The text is written literally, so percent sequences are never read as a format.
        log.Write(std::string("100% %s %n %d"));
    }
    EXPECT_THAT(Messages(Contents()),
                ElementsAre("\xCF\xEE\xF0\xF2:\t ---> :\t05 AB ", "\xCF\xEE\xF0\xF2:\tempty:\t",
                            "\xCF\xEE\xF0\xF2:\tError: Open - 5",
                            "\xCF\xEE\xF0\xF2:\tError: Read - 2",
                            "\xCF\xEE\xF0\xF2:\t100% %s %n %d", "Closing logs"));
}

TEST_F(LogFile, EntriesFromSeveralThreadsStayWhole) {
    constexpr int threadCount = 4;
    constexpr int entriesEach = 200;
    SimpleLog general; // keeps the file open while the threads' logs come and go
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([t] {
            SimpleLog log;
            // Tags T0 to T3; the regex below rejects any entry in which two threads' text got
            // mixed.
            log.SetTag(TString("T") + int32_t(t));
            for (int i = 0; i < entriesEach; ++i)
                log.Write(TString("entry ") + int32_t(i));
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> messages = Messages(Contents());
    // 4 threads of 200 entries each: all 800 must arrive, with none lost.
    ASSERT_EQ(messages.size(), size_t(threadCount * entriesEach));
    static const std::regex entry(R"(T[0-3]:\tentry \d+)");
    for (const std::string& message : messages)
        EXPECT_TRUE(std::regex_match(message, entry)) << message;
}

TEST_F(LogFile, EntriesAreOnDiskAtOnce) {
    SimpleLog log;
    log.Write(std::string("first"));
    EXPECT_THAT(Messages(Contents()), ElementsAre("first"));
}

TEST_F(LogFile, FirstLogEmptiesAnOldFileAndANewGenerationStartsAfresh) {
    // This leftover must appear in neither generation, because the first log empties the file.
    folder.WriteFile("log.txt", "from the last run\n");
    {
        SimpleLog log;
        log.Write(std::string("run one"));
    }
    {
        SimpleLog log;
        log.Write(std::string("run two"));
    }
    // The second run's file holds only its own entries, and the first run's whole file, closing
    // line included, is now log.prev.txt.
    EXPECT_THAT(Messages(Contents()), ElementsAre("run two", "Closing logs"));
    EXPECT_THAT(Messages(folder.ReadFile("log.prev.txt")), ElementsAre("run one", "Closing logs"))
        << "the previous run is kept";
}

// A flood of one line is written a few times and counted after that; a short run stays whole.
TEST_F(LogFile, ALineRepeatedManyTimesInARowIsWrittenOnceWithACount) {
    {
        SimpleLog log;
        SimpleLog port;
        port.SetTag(TString(u"COM3"));
        for (int i = 0; i < 4; ++i)
            port.Write(std::string("Repeat sending"));
        log.Write(std::string("Repeat sending")); // another log's line is another line
        for (int i = 0; i < 1000; ++i)
            port.Write(std::string("BAD CRC !"));
        // A different line ends the flood, and only then is its count written.
        log.Write(std::string("between"));
        for (int i = 0; i < 7; ++i)
            log.Write(std::string("Send KA"));
    }
    // Four repeats stay within the limit and are all written. 1000 lines leave 995 to count, so
    // MaxRepeatsWritten is 5, and the seven Send KA lines likewise give 5 written plus 2 counted.
    std::vector<std::string> expected(4, "COM3:\tRepeat sending");
    expected.push_back("Repeat sending");
    expected.insert(expected.end(), SimpleLog::MaxRepeatsWritten, "COM3:\tBAD CRC !");
    expected.push_back("last line repeated 995 more times");
    expected.push_back("between");
    expected.insert(expected.end(), SimpleLog::MaxRepeatsWritten, "Send KA");
    expected.push_back("last line repeated 2 more times");
    // The pending count is written before the closing line when the last log goes.
    expected.push_back("Closing logs");
    EXPECT_EQ(Messages(Contents()), expected);
}

TEST_F(LogFile, WithoutAFileNothingIsWrittenAndNothingFails) {
    std::filesystem::create_directory(folder / "log.txt"); // the name is taken by a folder
    {
        SimpleLog log;
        log.Write(std::string("lost"));
        // Without a file, both entries are simply dropped and nothing fails.
        log.WriteError("x", 1);
    }
    // The folder that holds the name is left untouched.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "log.txt"));
    // Once the name is free again, the next first log creates the file.
    std::filesystem::remove(folder / "log.txt");
    {
        SimpleLog log;
        log.Write(std::string("found"));
    }
    EXPECT_THAT(Messages(Contents()), ElementsAre("found", "Closing logs"));
}

} // namespace
