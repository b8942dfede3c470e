/*
 * Tests TimeStamp, a 64-bit count of 100-nanosecond ticks since 1601-01-01, and FormatTime, which
 * writes it as text. One fixed sample time drives the format tests. A fixture pins the time zone
 * through TZ so that Now can be compared with the system clock, and it restores TZ afterwards.
 */
#include "support/TimeStamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// 2005-03-07 (a Monday) 09:04:05.007
const TimeStamp sample = TimeStamp::FromDate(2005, 3, 7) +
                         TimeStamp(9 * TimeStamp::OneHour + 4 * TimeStamp::OneMinute +
                                   5 * TimeStamp::OneSecond + 7 * TimeStamp::OneMillisecond);

TEST(TimeStamp, FromDateCountsDaysSince1601) {
    EXPECT_EQ(TimeStamp::FromDate(1601, 1, 1).Value(), 0u);
    EXPECT_EQ(TimeStamp::FromDate(1601, 1, 2).Value(), TimeStamp::OneDay);
    // The Unix epoch lands on the well-known 116444736000000000 ticks. The leap day makes 28
    // February to 1 March 2024 two days.
    EXPECT_EQ(TimeStamp::FromDate(1970, 1, 1).Value(), 116444736000000000ull);
    EXPECT_EQ((TimeStamp::FromDate(2024, 3, 1) - TimeStamp::FromDate(2024, 2, 28)).Value(),
              2 * TimeStamp::OneDay);
}

TEST(TimeStamp, HalvesAndTruncation) {
    const TimeStamp t(0x0123456789ABCDEFull);
    EXPECT_EQ(t.Low(), 0x89ABCDEFu);
    EXPECT_EQ(t.High(), 0x01234567u);
    // A millisecond is 10000 ticks, so truncation drops the last four digits: 123459999 becomes
    // 123450000.
    EXPECT_EQ(TimeStamp(123459999).TruncateToMilliseconds().Value(), 123450000u);
    EXPECT_EQ(TimeStamp().Value(), 0u);
}

// Styles 1 to 4 ignore the pattern and differ only in how much of the time they show.
TEST(FormatTime, FixedStyles) {
    EXPECT_EQ(FormatTime(sample, "", 1), "2005.03.07 09:04:05");
    EXPECT_EQ(FormatTime(sample, "", 2), "2005.03.07 09:04");
    EXPECT_EQ(FormatTime(sample, "", 3), "2005.03.07");
    EXPECT_EQ(FormatTime(sample, "", 4), "2005.03.07 09:04:05.007");
    EXPECT_EQ(FormatTime(sample, "Y", 4), "2005.03.07 09:04:05.007"); // pattern ignored
}

// With style 0 each pattern letter is replaced and any other character is copied. Y is the year
// and y the year minus 2000. M, D, h, m and s are two-digit fields, and l is three-digit
// milliseconds. d is the weekday and o the month, each as three letters. Letters may repeat, so
// "YY" writes the year twice.
TEST(FormatTime, PatternLetters) {
    const std::pair<const char*, const char*> cases[] = {
        {"Y-M-D", "2005-03-07"}, {"y", "5"},   {"h:m:s ", "09:04:05 "},
        {"h:m:s", "09:04:05"},   {"l", "007"}, {"d, D o Y", "Mon, 07 Mar 2005"},
        {"[x]-/ =", "[x]-/ ="},  {"", ""},     {"YY", "20052005"},
    };
    for (const auto& [pattern, text] : cases)
        EXPECT_EQ(FormatTime(sample, pattern, 0), text) << pattern;
    // The sample's 7 ms plus 116 ms shows that l prints only the milliseconds, 123.
    EXPECT_EQ(FormatTime(sample + TimeStamp(116 * TimeStamp::OneMillisecond), "l", 0), "123");
}

TEST(FormatTime, NamesOfEveryMonthAndWeekday) {
    std::string months;
    for (int month = 1; month <= 12; ++month)
        months += FormatTime(TimeStamp::FromDate(2024, month, 1), "o ", 0);
    EXPECT_EQ(months, "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ");
    std::string days;
    for (int day = 7; day <= 13; ++day) // 2024-01-07 is a Sunday
        days += FormatTime(TimeStamp::FromDate(2024, 1, day), "d ", 0);
    EXPECT_EQ(days, "Sun Mon Tue Wed Thu Fri Sat ");
    EXPECT_EQ(FormatTime(TimeStamp::FromDate(2024, 2, 29), "d D.M y", 0), "Thu 29.02 24");
    // 1999 gives y as -1, because y is not taken modulo 100.
    EXPECT_EQ(FormatTime(TimeStamp::FromDate(1999, 12, 31), "d y", 0), "Fri -1");
}

// Counts up to 30000 are durations in days. A larger count such as 38000.5 is read as an OLE
// automation date counted from 1899-12-30, giving noon on 2004-01-14. A fraction of a millisecond
// is dropped: 1.5 ms gives one millisecond.
TEST(FromDays, DurationsAndOleDates) {
    EXPECT_EQ(TimeStamp::FromDays(0).Value(), 0u);
    EXPECT_EQ(TimeStamp::FromDays(1.5).Value(), TimeStamp::OneDay * 3 / 2);
    EXPECT_EQ(TimeStamp::FromDays(30000).Value(), 30000 * TimeStamp::OneDay); // bound excluded
    EXPECT_EQ(FormatTime(TimeStamp::FromDays(38000.5), "", 4), "2004.01.14 12:00:00.000");
    EXPECT_EQ(TimeStamp::FromDays(1.0 / 86400000 * 1.5).Value(), TimeStamp::OneMillisecond);
}

// Negative, NaN and unrepresentably large day counts throw an int, not a standard exception.
TEST(FromDays, RefusesNegativeAndUnrepresentableCounts) {
    EXPECT_THROW(TimeStamp::FromDays(-1), int);
    EXPECT_THROW(TimeStamp::FromDays(-0.001), int);
    EXPECT_THROW(TimeStamp::FromDays(std::nan("")), int);
    EXPECT_THROW(TimeStamp::FromDays(1e300), int);
}

// SetUp sets TZ and calls tzset so the C library rereads it. TearDown puts back the earlier value,
// or removes TZ if there was none, so later tests see the zone they started with.
class FixedZone : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ"))
            previous = zone;
        hadZone = std::getenv("TZ") != nullptr;
        // In POSIX TZ syntax a negative offset lies east of UTC, so local time here is UTC plus
        // three hours.
        setenv("TZ", "XYZ-03", 1); // three hours east of UTC, no daylight saving
        tzset();
    }
    void TearDown() override {
        if (hadZone)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string previous;
    bool hadZone = false;
};

// Now must return local time in whole milliseconds. The expected value is the system clock's UTC
// milliseconds moved onto the 1601 tick scale, plus the three-hour offset. Two seconds are allowed
// for the gap between the two readings.
TEST_F(FixedZone, NowIsLocalTimeInWholeMilliseconds) {
    const auto utc = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const TimeStamp now = TimeStamp::Now();
    const uint64_t expected = TimeStamp::FromDate(1970, 1, 1).Value() +
                              uint64_t(utc) * TimeStamp::OneMillisecond + 3 * TimeStamp::OneHour;
    EXPECT_EQ(now.Value() % TimeStamp::OneMillisecond, 0u);
    EXPECT_LT(std::llabs(int64_t(now.Value() - expected)), int64_t(2 * TimeStamp::OneSecond));
}

// The clock advances between calls, so the shifted reading can only be bounded by the plain
// readings taken just before and after it, each moved one hour ahead.
TEST(TimeStamp, NowAddsTheOffset) {
    const TimeStamp plain = TimeStamp::Now();
    const TimeStamp ahead = TimeStamp::Now(TimeStamp(TimeStamp::OneHour));
    const TimeStamp after = TimeStamp::Now();
    EXPECT_LE((plain + TimeStamp(TimeStamp::OneHour)).Value(), ahead.Value());
    EXPECT_LE(ahead.Value(), (after + TimeStamp(TimeStamp::OneHour)).Value());
}

} // namespace
