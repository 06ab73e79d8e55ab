// The true wind from the comma-separated table that `sorvane -c` writes: a
// header row of column names, then one row per transmission. The columns are
// found by name, so their order and any further columns do not matter.
#pragma once

#include <string>
#include <string_view>

#include "cruise.h"

namespace mrgreport {

// The column names read, in one place.
inline constexpr const char* wind_time_column = "time";              // ISO 8601 UTC, ...Z
inline constexpr const char* wind_speed_column = "true_speed_ms";    // m/s
inline constexpr const char* wind_direction_column = "true_dir_deg"; // degrees, blowing from

struct WindTable {
    std::string name;
    Series speed;       // m/s
    Series direction;   // degrees, 0..360
    long long rows = 0;
};

// An empty cell is a missing value. Stops on a table without the three
// columns, a row with another number of cells than the header row, a time that
// is not "YYYY-MM-DDThh:mm:ss[.fff]Z", or a cell that is not a number.
WindTable parse_wind_table(std::string_view text, const std::string& name);

// Unix seconds of "YYYY-MM-DDThh:mm:ss[.fff]Z"; false when it is not one.
bool parse_iso_time(std::string_view s, double& t);

}  // namespace mrgreport
