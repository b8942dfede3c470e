/*
 * Converts between TimeStamp ticks and calendar dates, and formats stamps as text. Now reads the
 * local wall-clock time and rebuilds it through FromDate. FromDays turns a fractional day count
 * into ticks and treats counts between 30000 and 100000 as OLE dates. Break splits a stamp into
 * calendar fields with the chrono civil calendar, and FormatTime either expands a letter pattern
 * over those fields or prints one of its fixed forms. Apart from Now, no time-zone conversion
 * takes place: stamps are already local.
 */
#include "support/TimeStamp.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace chr = std::chrono;

namespace {

// Day zero of the tick scale: Break adds whole days to it, and FromDate subtracts it.
constexpr chr::sys_days fileTimeEpoch{chr::year{1601} / 1 / 1};

// Days after 30000 and before 100000 are OLE dates, counted from 1899-12-30.
constexpr double oleDatesFrom = 30000;
constexpr double oleDatesTo = 100000;
// The largest whole-day count whose next day still fits in 64 bits, so whole days plus a
// fractional day cannot overflow in FromDays.
constexpr double largestDays = double(std::numeric_limits<uint64_t>::max() / TimeStamp::OneDay) - 1;

const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const weekdayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct CalendarFields {
    int year, month, day, weekday, hour, minute, second, millisecond;
};

// Divides the ticks into whole days, added to the epoch for the date, and the rest of the day for
// the clock fields. One day plus 90 minutes of ticks gives day 2 of January 1601 at 01:30:00.000.
CalendarFields Break(TimeStamp time) {
    const uint64_t dayCount = time.Value() / TimeStamp::OneDay;
    const uint64_t ofDay = time.Value() % TimeStamp::OneDay;
    const chr::sys_days day = fileTimeEpoch + chr::days(static_cast<int64_t>(dayCount));
    const chr::year_month_day date(day);
    CalendarFields fields{};
    fields.year = int(date.year());
    fields.month = int(unsigned(date.month()));
    fields.day = int(unsigned(date.day()));
    // The C encoding gives 0 for Sunday, matching the order of weekdayNames.
    fields.weekday = int(chr::weekday(day).c_encoding());
    fields.hour = int(ofDay / TimeStamp::OneHour);
    fields.minute = int(ofDay % TimeStamp::OneHour / TimeStamp::OneMinute);
    fields.second = int(ofDay % TimeStamp::OneMinute / TimeStamp::OneSecond);
    fields.millisecond = int(ofDay % TimeStamp::OneSecond / TimeStamp::OneMillisecond);
    return fields;
}

// Zero-pads to at least width digits: 7 with a width of 2 gives "07" and with a width of 3 gives
// "007". Wider values are not cut.
std::string Padded(int value, int width) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", width, value);
    return digits;
}

// Replaces each of the letters Y y M o D d h m s l and copies every other character. There is no
// escape, so a literal 'h' in the pattern always becomes the hour.
std::string ExpandPattern(const CalendarFields& f, const std::string& pattern) {
    std::string text;
    for (char letter : pattern) {
        switch (letter) {
        case 'Y':
            text += std::to_string(f.year);
            break;
        case 'y':
            // Unpadded, so a year of 2005 prints as "5".
            text += std::to_string(f.year - 2000);
            break;
        case 'M':
            text += Padded(f.month, 2);
            break;
        case 'o':
            // Months run from 1 to 12, and the table from 0.
            text += monthNames[f.month - 1];
            break;
        case 'D':
            text += Padded(f.day, 2);
            break;
        case 'd':
            text += weekdayNames[f.weekday];
            break;
        case 'h':
            text += Padded(f.hour, 2);
            break;
        case 'm':
            text += Padded(f.minute, 2);
            break;
        case 's':
            text += Padded(f.second, 2);
            break;
        case 'l':
            text += Padded(f.millisecond, 3);
            break;
        default:
            text += letter;
            break;
        }
    }
    return text;
}

// Both calls fill the caller's tm rather than a shared buffer. The Windows form takes its
// arguments in the opposite order.
std::tm LocalCalendar(std::time_t seconds) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return local;
}

} // namespace

TimeStamp TimeStamp::Now(TimeStamp offset) {
    const auto now = chr::system_clock::now();
    const auto wholeSeconds = chr::floor<chr::seconds>(now);
    const auto milliseconds = chr::duration_cast<chr::milliseconds>(now - wholeSeconds).count();
    const std::tm local = LocalCalendar(chr::system_clock::to_time_t(wholeSeconds));
    // tm_year counts from 1900 and tm_mon from 0.
    const TimeStamp midnight = FromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // The time of day in ticks; the milliseconds come from the clock, so the result has no part
    // below a millisecond.
    const uint64_t ofDay = uint64_t(local.tm_hour) * OneHour + uint64_t(local.tm_min) * OneMinute +
                           uint64_t(local.tm_sec) * OneSecond +
                           uint64_t(milliseconds) * OneMillisecond;
    return TimeStamp(midnight.Value() + ofDay) + offset;
}

TimeStamp TimeStamp::FromDate(int year, int month, int day) {
    const chr::sys_days date{chr::year{year} / chr::month{unsigned(month)} /
                             chr::day{unsigned(day)}};
    return TimeStamp(uint64_t((date - fileTimeEpoch).count()) * OneDay);
}

TimeStamp TimeStamp::FromDays(double days) {
    // Also refuses NaN and counts beyond the 64-bit scale, which have no meaningful result.
    if (!(days >= 0) || days > largestDays)
        throw 1;
    // Both bounds are exclusive: 30000 and 100000 themselves count from 1601. For example, 45000.5
    // becomes 1899-12-30 plus 45000 days and 12 hours.
    const bool oleDate = days > oleDatesFrom && days < oleDatesTo;
    const uint64_t base = oleDate ? FromDate(1899, 12, 30).Value() : 0;
    const double wholeDays = std::floor(days);
    // The fraction of a day in ticks: 0.25 gives OneDay / 4, which is 216000000000 ticks, or 6
    // hours.
    const auto fraction = static_cast<uint64_t>((days - wholeDays) * double(OneDay));
    // The truncation drops the rounding noise the double leaves below a millisecond.
    return TimeStamp(base + uint64_t(wholeDays) * OneDay + fraction).TruncateToMilliseconds();
}

TimeStamp TimeStamp::TruncateToMilliseconds() const {
    // Integer division drops the ticks below 10000: 123456789 becomes 123450000.
    return TimeStamp(value / OneMillisecond * OneMillisecond);
}

// Styles 1 to 4 ignore the pattern, and any other style returns an empty string.
std::string FormatTime(TimeStamp time, const std::string& pattern, int style) {
    const CalendarFields f = Break(time);
    char text[64];
    switch (style) {
    case 0:
        return ExpandPattern(f, pattern);
    case 1:
        std::snprintf(text, sizeof text, "%d.%02d.%02d %02d:%02d:%02d", f.year, f.month, f.day,
                      f.hour, f.minute, f.second);
        return text;
    case 2:
        std::snprintf(text, sizeof text, "%d.%02d.%02d %02d:%02d", f.year, f.month, f.day, f.hour,
                      f.minute);
        return text;
    case 3:
        std::snprintf(text, sizeof text, "%d.%02d.%02d", f.year, f.month, f.day);
        return text;
    case 4:
        std::snprintf(text, sizeof text, "%d.%02d.%02d %02d:%02d:%02d.%03d", f.year, f.month, f.day,
                      f.hour, f.minute, f.second, f.millisecond);
        return text;
    default:
        return std::string();
    }
}
