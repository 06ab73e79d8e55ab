// Gravity meter logs of any length, filtered one UTC day at a time: the log is
// cut into days with enough neighbouring readings around each day for every
// filter window, each day is filtered on its own, and the days' own minutes
// are joined into one gravity series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace underway {

// Readings fed to the filter before and after a day's own readings. The
// filter's window reaches 260 readings each way; the rest covers the way the
// filter moves repeated or backward times forward, which follows a reading
// for a few seconds at most.
constexpr std::size_t day_margin_lines = 3600;

struct LogDay {
    std::int64_t day;           // UTC day number (Unix seconds / 86400)
    std::size_t first, last;    // the day's own lines, [first, last)
    std::size_t begin, end;     // bytes of the log fed to the filter for this day
};

// Cuts a log into days. A line's day is that of its first field in Unix
// seconds; a line that reads no later day than the one before it (a garbled
// or backward time) stays with the day before, so every line has one day and
// the days follow each other.
std::vector<LogDay> split_log_days(std::string_view log, std::size_t margin = day_margin_lines);

// "yyyymmdd" and "yymmdd" of a UTC day number.
std::string day_name(std::int64_t day);
std::string day_tag(std::int64_t day);

// Joins the filter's series for the days, in day order, keeping of each only
// the data lines tagged with its own day; the header is the first day's.
// Stops when an output does not look like the filter's series, or when the
// joined values do not run strictly forward in time.
std::string join_day_series(const std::vector<std::int64_t>& days, const std::vector<std::string>& outputs);

// Counts the value groups of a series' data lines.
std::size_t count_series_values(std::string_view series);

}  // namespace underway
