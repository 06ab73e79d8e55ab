// unxtim: the gravity filter's Unix-time calendar routines.
//
// tuxsec is the arithmetic core: whole years of 365 days since 1970, one leap
// day for every fourth year (no century rule), then the day of year and the
// clock. Years before 1970 are moved 40 years on (40 * 365 + 10 leap days =
// 1262304000 s) so the arithmetic stays on non-negative numbers for 1930-1969;
// uxscal_ undoes the same shift for negative times. Input years below 1900 are
// 1900 + year (96 is 1996, 0 is 1900); uxscal_ gives years since 1900. The
// results follow the Gregorian calendar from 1929 to 2099.
#include "unxtim.h"

#include <cassert>
#include <cstdint>
#include <ctime>

namespace {

// Days before the first of each month in a common year, by month 1-12.
constexpr int ndays[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr int forty_years = 1262304000;

} // namespace

int tuxsec(int iyr, int* ijd, int* ihr, int* imin, int* isec) {
    std::int64_t y = iyr;
    std::int64_t shift = 0;
    if (y < 1970) {
        y = y + 40;
        shift = forty_years;
    }
    const std::int64_t leap = (y - 1969) / 4;   // C division truncates toward zero
    const std::int64_t t = (y - 1970) * 31536000 + (leap + *ijd - 1) * 86400 +
                           static_cast<std::int64_t>(*ihr) * 3600 +
                           static_cast<std::int64_t>(*imin) * 60 + *isec - shift;
    // Times are 32-bit: a date past 2038-01-19 03:14:07 (or before 1901) is held
    // at the nearest end rather than wrapped into the other century.
    if (t > INT32_MAX) return INT32_MAX;
    if (t < INT32_MIN) return INT32_MIN;
    return static_cast<int>(t);
}

void caluxs_(int* iyr, int* ijd, int* imon, int* iday, int* ihr, int* imin, int* isec, int* iux) {
    assert(*imon >= 1 && *imon <= 12);   // callers refuse other months
    int y = *iyr;
    if (y < 1900) y = y + 1900;
    *ijd = ndays[*imon] + *iday;
    if (y % 4 == 0 && *imon > 2) *ijd = *ijd + 1;
    *iux = tuxsec(y, ijd, ihr, imin, isec);
}

void juluxs_(int* iyr, int* ijd, int* imon, int* iday, int* ihr, int* imin, int* isec, int* iux) {
    int y = *iyr;
    if (y < 1900) y = y + 1900;
    *iux = tuxsec(y, ijd, ihr, imin, isec);
    int syr = 0, sjd = 0, smon = 0, sday = 0, shr = 0, smin = 0, ssec = 0;
    uxscal_(&syr, &sjd, &smon, &sday, &shr, &smin, &ssec, iux);
    *imon = smon;
    *iday = sday;
}

void uxscal_(int* iyr, int* ijd, int* imon, int* iday, int* ihr, int* imin, int* isec, int* iux) {
    std::time_t t = *iux;
    int back = 0;
    if (t < 0) {
        t = t + forty_years;
        back = 40;
    }
    std::tm tmv{};
    gmtime_r(&t, &tmv);
    *iyr = tmv.tm_year - back;
    *ijd = tmv.tm_yday + 1;
    *imon = tmv.tm_mon + 1;
    *iday = tmv.tm_mday;
    *ihr = tmv.tm_hour;
    *imin = tmv.tm_min;
    *isec = tmv.tm_sec;
}
