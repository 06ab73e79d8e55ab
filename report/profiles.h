// The along-track profiles: panels stacked in one SVG on one time axis, each a
// series reduced to one column of pixels at a time.
#pragma once

#include <string>
#include <vector>

#include "cruise.h"

namespace mrgreport {

struct Panel {
    std::string id;            // element id, "profile-depth"
    std::string title;         // "Depth"
    std::string unit;          // "m"
    const Series* series = nullptr;
    bool downward = false;     // values grow downward (depth)
    bool marks_only = false;   // each value a mark, no line (a direction)
    double fixed_lo = 0.0, fixed_hi = 0.0;   // a fixed value axis when hi > lo
    const Series* spikes = nullptr;          // values marked with a cross
    std::string spike_text;                  // the legend of the crosses
    std::string empty_text;                  // shown when nothing is drawn
};

// t0 < t1: the time axis, Unix seconds.
std::string profiles_svg(const std::vector<Panel>& panels, double t0, double t1);

}  // namespace mrgreport
