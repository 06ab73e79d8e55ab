// UTC calendar fields of Unix seconds (no leap seconds), by the days-from-civil
// count of the proleptic Gregorian calendar (Hinnant). Independent of the
// host's time zone and C library.
#pragma once

#include <cstdint>

namespace cruise {

struct Civil {
    int year, month, day, hour, minute, second;
};

std::int64_t days_from_civil(int year, int month, int day);
Civil civil_from_unix(std::int64_t t);
std::int64_t unix_from_civil(const Civil& c);
bool valid_date(int year, int month, int day);

}  // namespace cruise
