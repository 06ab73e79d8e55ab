// The TOLTS time-series text layout, shared by the gravity filter that writes
// gravity files and the merge program that reads depth, magnetics and gravity
// files. Columns count from 1.
#pragma once

namespace tolts {

inline constexpr int line_width = 79;        // a reader looks at columns 1..79 only
inline constexpr int date_col = 1;           // yymmdd
inline constexpr int date_width = 6;
inline constexpr int type_col = 7;           // data type letter, never tested
inline constexpr int groups_per_line = 6;
inline constexpr int group_col = 8;          // group k starts at group_col + group_width * (k - 1)
inline constexpr int group_width = 12;
// Offsets inside a group (from 1).
inline constexpr int hour_off = 1;
inline constexpr int minute_off = 3;
inline constexpr int second_off = 5;
inline constexpr int value_off = 7;
inline constexpr int value_width = 5;
inline constexpr int flag_off = 12;
inline constexpr char flag_bad = '-';        // gravity: flagged bad by hand

// Time-zone line: "#%tz" in columns 1-4, hours in 6-11 with 2 implied decimals.
inline constexpr const char* tz_tag = "#%tz";
inline constexpr int tz_col = 6;
inline constexpr int tz_width = 6;
inline constexpr int tz_decimals = 2;

// Gravity header: the meter line has "BGM-3" in columns 3-7; the two zero-reading
// lines after it hold a date yymmdd in 41-46 and a reading in mGal in 63-71
// (2 implied decimals); the formula line after them holds "1924" or "1967" in 23-26.
inline constexpr const char* meter_tag = "BGM-3";
inline constexpr int meter_col = 3;
inline constexpr int zero_date_col = 41;
inline constexpr int zero_reading_col = 63;
inline constexpr int zero_reading_width = 9;
inline constexpr int zero_reading_decimals = 2;
inline constexpr int formula_col = 23;
inline constexpr int formula_width = 4;

// Gravity values are stored as measured gravity in mGal * 10 - 1200000.
inline constexpr int gravity_bias = 1200000;

inline constexpr const char* end_marker = "## end of tolts file.";

} // namespace tolts
