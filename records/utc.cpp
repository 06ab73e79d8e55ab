// Calendar breakdown through <chrono>'s civil calendar.
#include "utc.h"

#include <chrono>
#include <cstdio>

namespace records {

namespace {

// Rounds toward minus infinity, unlike built-in division, which rounds toward zero: floor_div(-1,
// 86400) is -1, because -1 / 86400 gives 0 with a nonzero remainder and the signs differ.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

UtcTime utc_fields(std::int64_t t) {
    using namespace std::chrono;
    const std::int64_t days = floor_div(t, 86400);
    // Floor division keeps secs within 0..86399 even before 1970: t = -1 gives days -1 and secs
    // 86399, that is 1969-12-31 23:59:59.
    const std::int64_t secs = t - days * 86400;
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    UtcTime u;
    u.year = static_cast<int>(ymd.year());
    u.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    u.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    u.hour = static_cast<int>(secs / 3600);
    u.minute = static_cast<int>(secs / 60 % 60);
    u.second = static_cast<int>(secs % 60);
    return u;
}

std::int64_t unix_seconds(const UtcTime& u) {
    using namespace std::chrono;
    const year_month_day ymd{year{u.year}, month{static_cast<unsigned>(u.month)},
                             day{static_cast<unsigned>(u.day)}};
    const std::int64_t days = sys_days{ymd}.time_since_epoch().count();
    return days * 86400 + static_cast<std::int64_t>(u.hour) * 3600 +
           static_cast<std::int64_t>(u.minute) * 60 + u.second;
}

bool valid_date(int year, int month, int day) {
    // The range check comes first because month and day are cast to unsigned; ok() then rejects a
    // day past its month's end, such as 2001-02-29.
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    using namespace std::chrono;
    return year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                          std::chrono::day{static_cast<unsigned>(day)}}
        .ok();
}

std::string iso_time(std::int64_t t) {
    const UtcTime u = utc_fields(t);
    // %04d and %02d set only minimum widths, so a year outside 0..9999 makes the text longer
    // instead of being padded.
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", u.year, u.month, u.day, u.hour,
                  u.minute, u.second);
    return text;
}

// There is no separator between the hour and the minute, so noon on 2001-01-01 is written as
// "2001/01/01/1200:00".
std::string pedigree_time(std::int64_t t) {
    const UtcTime u = utc_fields(t);
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d/%02d%02d:%02d", u.year, u.month, u.day, u.hour,
                  u.minute, u.second);
    return text;
}

}  // namespace records
