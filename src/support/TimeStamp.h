#pragma once
// Local points in time and durations on the Windows file-time scale (100 ns since 1601-01-01).
#include <cstdint>
#include <string>

class TimeStamp {
public:
    static constexpr uint64_t OneMillisecond = 10000ull;
    static constexpr uint64_t OneSecond = 10000000ull;
    static constexpr uint64_t OneMinute = 600000000ull;
    static constexpr uint64_t OneHour = 36000000000ull;
    static constexpr uint64_t OneDay = 864000000000ull;

    // Written out (not defaulted): g++ rejects a default argument TimeStamp() inside the class
    // when the member's initialiser is what makes it constexpr.
    constexpr TimeStamp() : value(0) {}
    constexpr explicit TimeStamp(uint64_t ticks) : value(ticks) {}

    // Current local time cut to whole milliseconds, plus the offset.
    static TimeStamp Now(TimeStamp offset = TimeStamp());
    static TimeStamp FromDate(int year, int month, int day);
    // Throws (an int) for a negative day count.
    static TimeStamp FromDays(double days);
    TimeStamp TruncateToMilliseconds() const;

    constexpr uint64_t Value() const { return value; }
    constexpr uint32_t Low() const { return static_cast<uint32_t>(value); }
    constexpr uint32_t High() const { return static_cast<uint32_t>(value >> 32); }

    constexpr bool operator==(const TimeStamp& o) const { return value == o.value; }
    constexpr bool operator!=(const TimeStamp& o) const { return value != o.value; }
    constexpr bool operator<(const TimeStamp& o) const { return value < o.value; }
    constexpr TimeStamp operator+(const TimeStamp& o) const { return TimeStamp(value + o.value); }
    constexpr TimeStamp operator-(const TimeStamp& o) const { return TimeStamp(value - o.value); }

private:
    uint64_t value;
};

// Style 0: the pattern with its letters replaced; styles 1 to 4: fixed forms (4 is the log's).
std::string FormatTime(TimeStamp time, const std::string& pattern, int style);
