// The ship's motion, one second at a time: east-west survey legs inside a box,
// a gently meandering course, a cruising speed that breathes, and one station
// a day (the ship slows, holds still for an hour, and gets under way again).
#pragma once

#include <cstdint>

#include "prng.h"

namespace cruise {

// Latitudes and longitudes in degrees; longitudes -180..180, the box never
// spanning the 180th meridian.
struct Region {
    double lat_lo, lat_hi, lon_lo, lon_hi;
};

struct ShipState {
    double lat;      // degrees north
    double lon;      // degrees east, -180..180
    double course;   // degrees clockwise from north, 0..360 (the heading as well)
    double knots;    // speed over ground
};

class Track {
public:
    // `t0` is the time of the first state; `day0` the start of the cruise, from
    // which the daily stations are counted. `cross_meridian` starts the ship
    // close west or east of 0 degrees, heading across it.
    Track(std::uint64_t seed, const Region& region, bool cross_meridian, std::int64_t t0,
          std::int64_t day0);
    const ShipState& state() const { return s_; }
    std::int64_t time() const { return t_; }
    void step();   // advances one second

private:
    double target_course() const;
    double station_factor() const;
    void plan_station();

    Prng rng_;
    Region region_;
    ShipState s_{};
    std::int64_t t_;
    std::int64_t day0_;
    int east_ = 1;            // +1 steaming east, -1 west
    int north_ = 1;           // +1 drifting north, -1 south
    double drift_ = 0.0;      // slow random offset of the course, degrees
    double speed_trim_ = 0.0; // slow random offset of the speed, knots
    std::int64_t station_day_ = -1000000;
    std::int64_t station_start_ = 0;   // time the ship begins to slow down
};

}  // namespace cruise
