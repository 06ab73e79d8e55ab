// Gravity meter logs of any length, filtered one UTC day at a time: the log is
// cut into days with enough neighbouring readings around each day for every
// filter window, each day is filtered on its own, and the days' own minutes
// are joined into one gravity series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace underway {

// Readings fed to the filter before and after a day's own readings: the
// filter's window reaches 260 readings each way.
constexpr std::size_t day_margin_lines = 600;

// How far back a day's run may start to pick up the filter's own placement
// of the readings on whole seconds (below).
constexpr std::size_t day_lookback_lines = 200000;

struct LogDay {
    std::int64_t day;             // UTC day number of the readings' placed times
    std::size_t readings;         // the day's own readings
    std::size_t begin, end;       // bytes of the log fed to the filter for this day
    bool fresh_start;             // no start found that places every reading as one run does
    std::size_t first_line;       // the log line (from 0) at `begin`
};

// Cuts a log into days. The filter places every reading on a whole second,
// and a reading's second depends on the readings before it: a run that
// starts in the middle of a log places the readings as a run over the whole
// log does only from a reading that the whole run leaves at its own second.
// So the read of the filter is followed over the whole log, readings are
// given the day of their placed time, and each day's run starts at such a
// reading at least `margin` readings before the day's first (looking back at
// most `lookback` readings; beyond that the day starts fresh, which
// fresh_start reports) and ends `margin` readings after its last.
std::vector<LogDay> split_log_days(std::string_view log, std::size_t margin = day_margin_lines,
                                   std::size_t lookback = day_lookback_lines);

// The filter's messages of one day's run, each event once across the days:
// a message about a whole-minute sample is kept by the day that owns the
// minute, a message about a log line (numbered from the day's first line) is
// kept once for that line of the whole log, any other once by its text.
// `seen` carries what earlier days kept.
std::string own_day_messages(std::string_view messages, const LogDay& day, std::set<std::string>& seen);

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
