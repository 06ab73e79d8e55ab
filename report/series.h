// What the report computes from the series: the statistics of a table row,
// where a series has gaps, the speed over ground from the positions, the
// navigation gaps, and the reduction of a long series to one column of pixels
// at a time.
#pragma once

#include <cstddef>
#include <vector>

#include "cruise.h"

namespace mrgreport {

// A step between records longer than this is a gap in the navigation.
inline constexpr double nav_gap_seconds = 600.0;

struct Stats {
    std::size_t count = 0;
    double min = 0.0, max = 0.0, mean = 0.0, sd = 0.0;   // sd: sample standard deviation (n - 1)
};
Stats statistics(const std::vector<double>& v);

// The longest step between two values that is still drawn as a line: four
// times the series' median step, but at least three minutes and at most the
// ten minutes of a navigation gap. A longer step is a gap.
double gap_limit(const Series& s);

// Speed over ground in knots, from great-circle distances between records at
// least a minute apart (so that the 0.0001-minute rounding of the positions
// stays below a thousandth of the speed), never across a navigation gap. Each
// value stands at the middle of its interval.
Series speed_over_ground(const Cruise& c);

// Steps between consecutive records longer than ten minutes.
struct Gap {
    double from, to;
};
std::vector<Gap> navigation_gaps(const Cruise& c);

// One pixel column of a reduced series: the first, lowest, highest and last
// value of the column, so that a one-sample spike stays in the drawing.
struct Column {
    int col;
    double first, lo, hi, last;
};
// Runs of columns drawn as one line; a new run starts after a gap.
using Run = std::vector<Column>;

// Values at times in [t0, t1] spread over `width` columns; values outside are
// left out (and end a run). `gap` as from gap_limit. A gap that begins and
// ends in one column does not split it, so a page holds at most one run per
// column whatever the series.
std::vector<Run> reduce_columns(const Series& s, double t0, double t1, int width, double gap);

// Unwrapped longitudes: each step taken the short way round, so that a track
// over 180 degrees runs on continuously (172, 179, 186, ...).
std::vector<double> unwrap_longitudes(const std::vector<double>& lon);

}  // namespace mrgreport
