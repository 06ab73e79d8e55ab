// Statistics, gaps, speed over ground and the per-column reduction. Distances
// are great-circle distances on a sphere of the mean earth radius, 6371.0088
// km (haversine), in nautical miles of 1852 m.
#include "series.h"

#include <algorithm>
#include <cmath>

namespace mrgreport {

// An empty vector gives all zeros with count 0, and a single value keeps sd at 0. The mean comes
// from the first pass, and sd from the deviations about it in a second pass.
Stats statistics(const std::vector<double>& v) {
    Stats s;
    s.count = v.size();
    if (v.empty()) return s;
    s.min = s.max = v.front();
    double sum = 0.0;
    for (double x : v) {
        s.min = std::min(s.min, x);
        s.max = std::max(s.max, x);
        sum += x;
    }
    s.mean = sum / static_cast<double>(v.size());
    if (v.size() > 1) {
        double squares = 0.0;
        for (double x : v) squares += (x - s.mean) * (x - s.mean);
        s.sd = std::sqrt(squares / static_cast<double>(v.size() - 1));
    }
    return s;
}

// Only steps forward in time count. For an even count, nth_element picks the upper of the two
// middle steps. For example, 60 s steps give 4 * 60 = 240; 1 s steps give the 180 floor; 300 s
// steps hit the 600 ceiling; fewer than two ordered records give median 0, hence 180.
double gap_limit(const Series& s) {
    std::vector<double> steps;
    steps.reserve(s.size());
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s.t[i] > s.t[i - 1]) steps.push_back(s.t[i] - s.t[i - 1]);
    double median = 0.0;
    if (!steps.empty()) {
        auto mid = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
        std::nth_element(steps.begin(), mid, steps.end());
        median = *mid;
    }
    return std::min(nav_gap_seconds, std::max(180.0, 4.0 * median));
}

namespace {

// The mean earth radius in metres divided by 1852 m per nautical mile.
constexpr double earth_radius_nm = 6371008.8 / 1852.0;
constexpr double radians = 3.14159265358979323846 / 180.0;

double distance_nm(double lat1, double lon1, double lat2, double lon2) {
    const double a = std::sin((lat2 - lat1) * radians / 2.0);
    const double b = std::sin((lon2 - lon1) * radians / 2.0);
    const double h = a * a + std::cos(lat1 * radians) * std::cos(lat2 * radians) * b * b;
    // Clamping to 1 keeps rounding in h from taking asin outside its domain.
    return 2.0 * earth_radius_nm * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace

Series speed_over_ground(const Cruise& c) {
    Series s;
    constexpr double baseline = 60.0;
    std::size_t j = 0;   // the start of the interval being measured
    // j stays put until at least a minute has passed since it. For example, with records every 20
    // s, i = 3 gives dt 60 and a value at t[0] + 30, the distance divided by 60/3600 hours, after
    // which j moves to 3.
    for (std::size_t i = 1; i < c.records(); ++i) {
        const double step = c.t[i] - c.t[i - 1];
        if (step < 0.0 || step > nav_gap_seconds) {   // no speed across a gap or a step back in time
            j = i;
            continue;
        }
        const double dt = c.t[i] - c.t[j];
        if (dt < baseline) continue;
        s.t.push_back((c.t[i] + c.t[j]) / 2.0);
        s.v.push_back(distance_nm(c.lat[j], c.lon[j], c.lat[i], c.lon[i]) / (dt / 3600.0));
        j = i;
    }
    return s;
}

std::vector<Gap> navigation_gaps(const Cruise& c) {
    std::vector<Gap> gaps;
    for (std::size_t i = 1; i < c.records(); ++i)
        if (c.t[i] - c.t[i - 1] > nav_gap_seconds) gaps.push_back({c.t[i - 1], c.t[i]});
    return gaps;
}

std::vector<Run> reduce_columns(const Series& s, double t0, double t1, int width, double gap) {
    std::vector<Run> runs;
    if (width < 1 || !(t1 > t0)) return runs;
    // For example, with width 1096 over 1096 s each second is one column; t = t1 would give column
    // 1096, which the min clamps to 1095.
    const double per_second = static_cast<double>(width) / (t1 - t0);
    bool open = false;
    double last_t = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = s.t[i];
        const double v = s.v[i];
        if (!(t >= t0 && t <= t1) || !std::isfinite(v)) {
            open = false;
            continue;
        }
        const int col = std::min(width - 1, static_cast<int>((t - t0) * per_second));
        // A run ends when time steps back or jumps by more than gap since the last value kept.
        if (open && (t < last_t || t - last_t > gap)) open = false;
        last_t = t;
        // A gap inside one pixel column cannot be seen: the column takes the
        // value, so there are never more runs than columns.
        if (!runs.empty() && runs.back().back().col == col) open = true;
        // A run is never left empty, since each new run gets its column at once, so
        // runs.back().back() is valid whenever runs is non-empty.
        if (open && runs.back().back().col == col) {
            Column& k = runs.back().back();
            k.lo = std::min(k.lo, v);
            k.hi = std::max(k.hi, v);
            k.last = v;
            continue;
        }
        if (!open) {
            runs.emplace_back();
            open = true;
        }
        runs.back().push_back({col, v, v, v, v});
    }
    return runs;
}

// fmod keeps the sign of the difference, so the step lies within (-360, 360) before it is folded
// into [-180, 180]. For example, 179 then -174 gives -353, folded to +7, so the output is 186.
std::vector<double> unwrap_longitudes(const std::vector<double>& lon) {
    std::vector<double> out;
    out.reserve(lon.size());
    for (std::size_t i = 0; i < lon.size(); ++i) {
        if (i == 0) {
            out.push_back(lon[0]);
            continue;
        }
        double step = std::fmod(lon[i] - lon[i - 1], 360.0);
        if (step > 180.0) step -= 360.0;
        if (step < -180.0) step += 360.0;
        out.push_back(out.back() + step);
    }
    return out;
}

}  // namespace mrgreport
