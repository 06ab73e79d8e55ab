// Writer side of the TOLTS time-series text format, as the gravity filter
// lays out a gravity file: the default gravity header, data lines of up to
// six whole-minute value groups tagged with their date, and the end marker.
#pragma once

#include <cstdio>

namespace tolts {

// Where the body of a gravity file stands between two values.
struct gravity_line_state {
    int prev_day = -1;          // day of year of the previous value
    int prev_year = -1;         // year (since 1900) of the previous value
    int values_on_line = 0;
    bool first_line = true;     // the first tag has no newline before it
};

// The six header lines written when no header file is supplied. The dates and
// the meter serial number are fixed text; scale (mgal per count) and the zero
// reading (mgal) come from the calibration.
void write_default_gravity_header(std::FILE* out, double cal_scale, double cal_offset);

// One value at a whole minute. Fields as the calendar routines give them:
// iyr years since 1900, ijd day of year, imon, iday, ihr, imin.
void write_gravity_value(std::FILE* out, gravity_line_state& state, int iyr, int ijd, int imon,
                         int iday, int ihr, int imin, int value);

// Ends the last data line and writes the end marker (also after no value).
void write_end_marker(std::FILE* out);

} // namespace tolts
