// sorvane -c: the transmission lines as a CSV table, one row per line that
// passes its checksum and carries a valid date and time.
//
// Columns, the same for every row of a run:
//   time            the line's own date and time, UTC, yyyy-mm-ddThh:mm:ssZ
//   rel_speed_ms    the relative wind speed, m/s (the line's first WS value)
//   rel_dir_deg     the relative wind direction, degrees from the bow (first WD)
//   true_speed_ms   the true wind speed, m/s, 2 decimals
//   true_dir_deg    the true wind direction, degrees from north, 1 decimal
//   heading_deg     the ship's heading, degrees (the line's last GY)
//   ship_speed_ms   the ship's speed, m/s (last SP, knots times 0.5144), 2 decimals
//   AT1 ... TF1     one column per code and instance, in the decoder's code
//                   order: instance 1 of each single code, instances 1-4 of
//                   each list code (LW, LT, LD, LB, SW, WS, WK, WD)
//   other           every other value of the line, "CODEi=value" separated
//                   by blanks in order of arrival: another instance of a
//                   single code, instance 0 (no digit) or 5-9 of a list code,
//                   a code and instance repeated within the line
// The true wind and the ship's speed are computed and written like the
// classic output's fields; every other value is written as it arrived (see
// table_value.h). A value comes only from its own line: a code missing from
// it leaves its cell empty, and the true wind is empty unless WS, WD, GY and
// SP are all there. No cell ever holds a comma or a quote.
#pragma once

#include <cstdio>

struct table_counts {
    long long lines = 0;               // lines read (a longer line than 999 characters: each piece)
    long long rows = 0;                // rows written
    long long checksum_failures = 0;   // no '$', no '*' or a wrong checksum: no row
    long long bad_times = 0;           // a missing or impossible date or time: no row
    long long unknown_codes = 0;       // pairs whose code is not known: value not in the row
    long long dropped_values = 0;      // values that are no number, or have no code after them
    long long rows_without_wind = 0;   // rows whose true wind is empty
};

// Writes the header and one row per decodable line of `in` to `out`; a
// message per fault of a line goes to `err` ("sorvane: line N: ..."). A
// failed write to `out` stops the run. Reading ends at the end of `in` or at
// a read error, which the caller finds with ferror.
table_counts wind_table(std::FILE* in, std::FILE* out, std::FILE* err);

// The closing summary: one line on `err`.
void put_table_summary(const table_counts& counts, std::FILE* err);
