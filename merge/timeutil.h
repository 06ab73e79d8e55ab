// Calendar and time routines of the merge program. Time is an int32 count of
// Unix seconds (no leap seconds). Dates before 1970 are computed 40 years
// later and shifted back by 1262304000 s (the 14610 days of 1970-2009), so
// the plain four-year leap rule serves from 1930 on.
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr std::int32_t forty_year_shift = 1262304000;

// Unix seconds of a calendar date. A year below 50 is 20YY, below 100 19YY,
// otherwise used as written. Arithmetic wraps as 32-bit integers.
void calsec(std::int32_t iyr, std::int32_t mon, std::int32_t iday, std::int32_t ihr,
            std::int32_t imin, std::int32_t isec, std::int32_t& itime);

// Calendar fields of Unix seconds, UTC; the year as years since 1900.
void seccal(std::int32_t& iyr, std::int32_t& mon, std::int32_t& iday, std::int32_t& ihr,
            std::int32_t& imin, std::int32_t& isec, std::int32_t itime);

// Day of the year. The year is used as passed: divisible by 4 is a leap year.
// The month must lie in 1..12 (callers check); outside it only the day counts.
void cljul(std::int32_t month, std::int32_t day, std::int32_t year, std::int32_t& jday);

// The four-line report of a series time that is not later than the one before.
void timerp(const char* name, std::int32_t itnew, std::int32_t itold, std::FILE* out = stdout);

// ix, iy: -1 where x, y are negative and not whole, else 0, so that
// truncate(x) + ix = floor(x).
void trunc(float x, float y, std::int32_t& ix, std::int32_t& iy);
