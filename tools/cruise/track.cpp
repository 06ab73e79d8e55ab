// Dead reckoning of the sample ship on a flat earth, one-second steps:
// dlat = v cos(c) / 3600 / 60 degrees, dlon = v sin(c) / 3600 / 60 / cos(lat),
// v in knots (nautical miles per hour, one minute of latitude each). The course
// turns toward its target at no more than 0.4 degrees a second. Legs run at
// 070/110/250/290 degrees and reverse their east or north sense at the edges
// of the box. Stations: 10 minutes slowing down, 60 minutes stopped, 10 minutes
// speeding up, starting 30 to 60 percent into each day of the cruise.
#include "track.h"

#include <cmath>

#include "detmath.h"

namespace cruise {

namespace {

constexpr std::uint64_t track_stream = 1;
constexpr double cruise_knots = 11.0;
constexpr std::int64_t ramp_s = 600;
constexpr std::int64_t hold_s = 3600;
constexpr std::int64_t meander_period_s = 7 * 3600 + 1234;
constexpr std::int64_t speed_period_s = 5 * 3600 + 321;

double wrap360(double a) {
    while (a < 0.0) a += 360.0;
    while (a >= 360.0) a -= 360.0;
    return a;
}

// Signed smallest difference b - a, -180..180.
double turn(double a, double b) {
    double d = b - a;
    while (d > 180.0) d -= 360.0;
    while (d < -180.0) d += 360.0;
    return d;
}

}  // namespace

Track::Track(std::uint64_t seed, const Region& region, bool cross_meridian, std::int64_t t0,
             std::int64_t day0)
    : rng_(seed, track_stream), region_(region), t_(t0), day0_(day0) {
    east_ = rng_.below(2) == 0 ? 1 : -1;
    north_ = rng_.below(2) == 0 ? 1 : -1;
    const double h = region.lat_hi - region.lat_lo;
    const double w = region.lon_hi - region.lon_lo;
    s_.lat = region.lat_lo + h * rng_.uniform(0.3, 0.7);
    if (cross_meridian) {
        // A few hours' steaming short of 0 degrees, heading for it.
        s_.lon = -static_cast<double>(east_) * rng_.uniform(0.3, 0.9);
    } else {
        s_.lon = region.lon_lo + w * rng_.uniform(0.2, 0.8);
    }
    s_.course = target_course();
    s_.knots = cruise_knots;
    plan_station();
    s_.knots = (cruise_knots + speed_trim_) * station_factor();
}

double Track::target_course() const {
    const double base = east_ > 0 ? (north_ > 0 ? 70.0 : 110.0) : (north_ > 0 ? 290.0 : 250.0);
    const std::int64_t m = ((t_ % meander_period_s) + meander_period_s) % meander_period_s;
    const double meander =
        12.0 * sin_det(2.0 * pi * static_cast<double>(m) / static_cast<double>(meander_period_s));
    return wrap360(base + meander + drift_);
}

void Track::plan_station() {
    const std::int64_t rel = t_ - day0_;
    const std::int64_t day = rel >= 0 ? rel / 86400 : -1;
    if (day == station_day_) return;
    station_day_ = day;
    if (day < 0) {
        station_start_ = day0_ - 10 * 86400;   // no station before the cruise begins
        return;
    }
    station_start_ = day0_ + day * 86400 + 25920 + static_cast<std::int64_t>(rng_.below(25920));
}

double Track::station_factor() const {
    const std::int64_t into = t_ - station_start_;
    if (into < 0 || into >= 2 * ramp_s + hold_s) return 1.0;
    if (into < ramp_s) return 1.0 - static_cast<double>(into) / static_cast<double>(ramp_s);
    if (into < ramp_s + hold_s) return 0.0;
    return static_cast<double>(into - ramp_s - hold_s) / static_cast<double>(ramp_s);
}

void Track::step() {
    // Move along the present course and speed.
    double sc, cc;
    sincos_det(s_.course * deg, sc, cc);
    const double nm = s_.knots / 3600.0;
    s_.lat += nm * cc / 60.0;
    s_.lon += nm * sc / 60.0 / cosd(s_.lat);
    if (s_.lon >= 180.0) s_.lon -= 360.0;
    if (s_.lon < -180.0) s_.lon += 360.0;
    ++t_;

    // Reverse a leg at the edge of the box.
    if (east_ > 0 && s_.lon > region_.lon_hi) east_ = -1;
    if (east_ < 0 && s_.lon < region_.lon_lo) east_ = 1;
    if (north_ > 0 && s_.lat > region_.lat_hi) north_ = -1;
    if (north_ < 0 && s_.lat < region_.lat_lo) north_ = 1;

    // Slow wander of course and speed, once a minute.
    if (t_ % 60 == 0) {
        drift_ += 0.8 * rng_.normal() - 0.05 * drift_;
        if (drift_ > 6.0) drift_ = 6.0;
        if (drift_ < -6.0) drift_ = -6.0;
        speed_trim_ += 0.05 * rng_.normal() - 0.02 * speed_trim_;
        if (speed_trim_ > 1.0) speed_trim_ = 1.0;
        if (speed_trim_ < -1.0) speed_trim_ = -1.0;
    }

    const double d = turn(s_.course, target_course());
    const double limit = 0.4;
    s_.course = wrap360(s_.course + (d > limit ? limit : (d < -limit ? -limit : d)));

    plan_station();
    const std::int64_t m = ((t_ % speed_period_s) + speed_period_s) % speed_period_s;
    const double breathe =
        0.6 * sin_det(2.0 * pi * static_cast<double>(m) / static_cast<double>(speed_period_s));
    s_.knots = (cruise_knots + breathe + speed_trim_) * station_factor();
}

}  // namespace cruise
