// Interpolation and Gaussian smoothing of the kept fixes. Longitudes are taken
// relative to the fix nearest the output time, so a stretch across the 180th
// meridian is smoothed the short way round. The smoothing is a local linear
// fit: with weights w = exp(-d^2 / 2 sigma^2) at time offsets d from the
// output time, the value is (S_dd S_x - S_d S_dx) / (S_w S_dd - S_d^2), which
// is the weighted mean S_x / S_w when the fixes lie evenly about the time.
#include "resample.h"

#include <algorithm>
#include <cmath>

namespace navimport {

namespace {

constexpr std::int64_t minute_ms = 60000;

double wrap(double d) {
    if (d > 180.0) return d - 360.0;
    if (d < -180.0) return d + 360.0;
    return d;
}

struct Stretch {
    std::size_t first, last;   // inclusive indices into the fixes
};

std::vector<Stretch> stretches(const std::vector<Fix>& fixes, std::int64_t limit_ms) {
    std::vector<Stretch> out;
    if (fixes.empty()) return out;
    std::size_t first = 0;
    for (std::size_t i = 1; i < fixes.size(); ++i) {
        if (fixes[i].t_ms - fixes[i - 1].t_ms > limit_ms) {
            out.push_back({first, i - 1});
            first = i;
        }
    }
    out.push_back({first, fixes.size() - 1});
    return out;
}

records::NavRecord record(std::int64_t t_s, double lat, double lon) {
    lat = std::clamp(lat, -90.0, 90.0);
    return {static_cast<std::int32_t>(t_s), records::encode_position(lat, wrap(lon))};
}

// Position at time t (ms) within the stretch [s.first, s.last]; `near` is the
// index of a fix at or just before t, kept moving forward by the caller.
void position_at(const std::vector<Fix>& f, const Stretch& s, std::size_t near, std::int64_t t,
                 const ResampleOptions& o, double& lat, double& lon) {
    if (o.sigma_s <= 0.0) {
        const Fix& a = f[near];
        if (a.t_ms == t || near == s.last) {
            lat = a.lat;
            lon = a.lon;
            return;
        }
        const Fix& b = f[near + 1];
        const double k = static_cast<double>(t - a.t_ms) / static_cast<double>(b.t_ms - a.t_ms);
        lat = a.lat + k * (b.lat - a.lat);
        lon = a.lon + k * wrap(b.lon - a.lon);
        return;
    }
    const double sigma_ms = o.sigma_s * 1000.0;
    const auto reach = static_cast<std::int64_t>(std::ceil(4.0 * sigma_ms));
    const double ref_lon = f[near].lon;
    std::size_t i = near;
    while (i > s.first && t - f[i - 1].t_ms <= reach) --i;
    double sw = 0, sd = 0, sdd = 0, sx = 0, sdx = 0, sy = 0, sdy = 0;
    for (; i <= s.last && f[i].t_ms - t <= reach; ++i) {
        if (t - f[i].t_ms > reach) continue;
        const double d = static_cast<double>(f[i].t_ms - t) / sigma_ms;
        const double w = std::exp(-0.5 * d * d);
        const double y = f[i].lat;
        const double x = wrap(f[i].lon - ref_lon);
        sw += w;
        sd += w * d;
        sdd += w * d * d;
        sy += w * y;
        sdy += w * d * y;
        sx += w * x;
        sdx += w * d * x;
    }
    const double det = sw * sdd - sd * sd;
    if (det > 1e-9 * sw * sw) {
        lat = (sdd * sy - sd * sdy) / det;
        lon = ref_lon + (sdd * sx - sd * sdx) / det;
    } else {
        lat = sy / sw;
        lon = ref_lon + sx / sw;
    }
}

}  // namespace

std::int64_t gap_limit_ms(const ResampleOptions& o) {
    if (o.sigma_s > 0.0) return static_cast<std::int64_t>(std::ceil(3.0 * o.sigma_s * 1000.0));
    return minute_ms;
}

std::vector<records::NavRecord> resample(const std::vector<Fix>& f, const ResampleOptions& o) {
    std::vector<records::NavRecord> out;
    for (const Stretch& s : stretches(f, gap_limit_ms(o))) {
        if (o.interval_s <= 0) {
            std::int64_t last_second = 0;
            bool any = false;
            for (std::size_t i = s.first; i <= s.last; ++i) {
                const std::int64_t second = floor_div(f[i].t_ms, 1000);
                if (any && second == last_second) continue;
                any = true;
                last_second = second;
                double lat = f[i].lat, lon = f[i].lon;
                if (o.sigma_s > 0.0) position_at(f, s, i, f[i].t_ms, o, lat, lon);
                out.push_back(record(second, lat, lon));
            }
            continue;
        }
        const std::int64_t step_ms = o.interval_s * 1000;
        std::int64_t t = (floor_div(f[s.first].t_ms - 1, step_ms) + 1) * step_ms;   // first multiple in the stretch
        std::size_t near = s.first;
        for (; t <= f[s.last].t_ms; t += step_ms) {
            while (near < s.last && f[near + 1].t_ms <= t) ++near;
            double lat = 0.0, lon = 0.0;
            position_at(f, s, near, t, o, lat, lon);
            out.push_back(record(t / 1000, lat, lon));
        }
    }
    return out;
}

std::vector<Gap> gaps(const std::vector<Fix>& f) {
    std::vector<Gap> out;
    for (std::size_t i = 1; i < f.size(); ++i)
        if (f[i].t_ms - f[i - 1].t_ms > minute_ms) out.push_back({f[i - 1].t_ms, f[i].t_ms});
    return out;
}

}  // namespace navimport
