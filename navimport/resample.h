// From the kept fixes to the fixes written: on the fixes' own seconds, or on
// whole multiples of an interval, each position either taken as it is or
// smoothed by a Gaussian in time; never across a gap.
#pragma once

#include <cstdint>
#include <vector>

#include "fixes.h"
#include "records.h"

namespace navimport {

struct ResampleOptions {
    double sigma_s = 0.0;          // Gaussian standard deviation in seconds; 0: no smoothing
    std::int64_t interval_s = 0;   // write a fix every so many seconds, on multiples; 0: every kept fix
};

// Longest step between kept fixes that the track bridges, milliseconds:
// three widths when smoothing, a minute without.
std::int64_t gap_limit_ms(const ResampleOptions& o);

// Writes one record per output time:
// - without an interval, one per whole second that holds a kept fix (the
//   first fix of that second, its time truncated to the second);
// - with an interval, one per multiple of it that lies within a stretch of
//   fixes without a gap; between two fixes the position is interpolated
//   linearly in time.
// Smoothing fits a straight line in time to the fixes of the stretch within
// four widths, weighted by the Gaussian, and takes its value at the output
// time: on an evenly filled stretch that is the Gaussian mean, and at the
// ends of a stretch the fit is not pulled back toward the last fixes.
std::vector<records::NavRecord> resample(const std::vector<Fix>& fixes, const ResampleOptions& o);

// A step between kept fixes longer than a minute.
struct Gap {
    std::int64_t from_ms, to_ms;
};
std::vector<Gap> gaps(const std::vector<Fix>& fixes);

}  // namespace navimport
