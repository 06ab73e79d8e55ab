// UTC calendar fields of Unix seconds (no leap seconds) and back, in the
// proleptic Gregorian calendar, independent of the host's time zone. The one
// calendar breakdown of the suite's record readers and writers.
#pragma once

#include <cstdint>
#include <string>

namespace records {

struct UtcTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

UtcTime utc_fields(std::int64_t t);

// Unix seconds of a UTC calendar time; the fields are not checked.
std::int64_t unix_seconds(const UtcTime& u);

// True for a real calendar date (month 1..12, day within its month).
bool valid_date(int year, int month, int day);

// "YYYY-MM-DDThh:mm:ssZ".
std::string iso_time(std::int64_t t);

// The pedigree's 18-character time, e.g. "2001/01/01/1200:00".
std::string pedigree_time(std::int64_t t);

}  // namespace records
