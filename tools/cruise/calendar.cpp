// Days-from-civil and its inverse for the proleptic Gregorian calendar
// (H. Hinnant's algorithms, eras of 400 years).
#include "calendar.h"

namespace cruise {

// Counts the year from March 1 so a leap day falls last, splits it into 400-year eras of 146097
// days, and shifts by 719468 so 1970-01-01 is day 0. For 1970-03-01 the day of era is 135139, era
// 4 adds 584388, and the result is 59.
std::int64_t days_from_civil(int year, int month, int day) {
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // Subtracting 399 first makes the division floor for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Civil civil_from_unix(std::int64_t t) {
    std::int64_t days = t / 86400;
    std::int64_t secs = t % 86400;
    // For t = -1 this gives days -1 and secs 86399, which is 1969-12-31 23:59:59.
    if (secs < 0) { secs += 86400; days -= 1; }
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // Values 0 to 9 of mp are March to December, and 10 and 11 are January and February of the
    // next year.
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return Civil{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d),
                 static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                 static_cast<int>(secs % 60)};
}

std::int64_t unix_from_civil(const Civil& c) {
    return days_from_civil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 +
           c.second;
}

bool valid_date(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1) return false;
    static constexpr int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The full Gregorian leap rule applies, so 1900-02-29 is invalid and 2000-02-29 is valid.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = length[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

}  // namespace cruise
