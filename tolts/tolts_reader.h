// Reader side of the TOLTS time-series text format: what kind a line is, the
// 79-column data line with its six timed value groups, the time-zone line and
// the gravity header lines. Pure functions over one line; the merge program's
// series readers keep the state between lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tolts_layout.h"

namespace tolts {

// The part of a line a reader looks at: its first 79 characters, without the
// line end. Columns past the returned text read as blanks.
std::string_view visible(std::string_view line);

enum class line_kind {
    comment,     // "#" in column 1
    time_zone,   // "#%tz" in columns 1-4 (a comment in gravity files)
    blank,       // nothing but blanks: no date, no value, passed over like a comment
    data,        // anything else
};

line_kind kind_of(std::string_view line);

// One value group: time of day, value (0 = no value) and the flag character
// (a blank where the line is short).
struct value_group {
    std::int32_t hour = 0, minute = 0, second = 0, value = 0;
    char flag = ' ';
};

// A data line parsed: the date as one integer and split into two-digit year,
// month and day, the type letter and the six groups.
struct data_line {
    std::int32_t date = 0;
    std::int32_t year = 0, month = 0, day = 0;
    char type = ' ';
    std::array<value_group, groups_per_line> groups{};
};

// False when a numeric field is not an integer (the caller stops the run).
// Fields follow the fixed-column rules: blanks skipped, one leading sign.
bool parse_data_line(std::string_view line, data_line& out);

// True when month lies in 1..12: only such dates have a midnight to count from.
bool month_valid(const data_line& d);

// Seconds of a group after its line's midnight plus the offset, in 32-bit
// arithmetic that wraps as the merge program's time arithmetic does.
std::int32_t group_time(std::int32_t midnight, const value_group& g, std::int32_t offset);

// Hours of a time-zone line (columns 6-11, 2 implied decimals); nullopt when
// the field is not a number.
std::optional<float> tz_hours(std::string_view line);

// The offset in seconds for those hours: hours * 3600, truncated toward zero.
std::int32_t tz_offset(float hours);

// The meter line of a gravity header: "#" in column 1, "BGM-3" in columns 3-7.
bool is_meter_line(std::string_view line);

// A zero-reading line of the gravity header: date in columns 41-46, reading in
// 63-71. nullopt when either is not a number.
struct zero_reading {
    std::int32_t year = 0, month = 0, day = 0;
    float reading = 0.0f;
};
std::optional<zero_reading> parse_zero_reading(std::string_view line);

// The formula line of a gravity header: 1 for "1924", 2 for "1967" in columns
// 23-26, 0 for anything else (an invalid header).
std::int32_t formula_type(std::string_view line);

} // namespace tolts
