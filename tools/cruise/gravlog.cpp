// Raw BGM-3 gravity meter log: one line a second, "unix-seconds milliseconds
// counts". The reading is gravity at the ship: normal gravity (1967 formula)
// plus the free-air anomaly, less the Eotvos effect of the ship's motion, plus
// sea-state accelerations (two swells of 7.3 s and 11.1 s) and half a count of
// noise. Counts follow from the calibration the generator writes (5 mGal a
// count, zero offset 856000 mGal) through the time-series scaling: the filter
// stores 10 x scale x counts - 1200000 and the merge program adds 972797 to
// what it reads, so counts = (mGal + 227203) / 50 give the merge back the
// gravity put in. About 24150 counts, well inside the meter's plausible range
// (8800 to 48800 counts with that calibration).
// The logger stamps each reading 150 to 850 ms into its second; one reading in
// 3000 is stamped late, in the first 60 ms of the next second. Each day of the
// log holds three wild counts (0 or 99999) and one gap of 60 to 180 s.
#include "instruments.h"

#include "detmath.h"

namespace cruise {

namespace {

constexpr std::int64_t swell1_ms = 7300;
constexpr std::int64_t swell2_ms = 11100;

double swell(std::int64_t t, std::int64_t period_ms, double phase) {
    const std::int64_t ms = ((t % period_ms) * 1000) % period_ms;
    return sin_det(2.0 * pi * static_cast<double>(ms) / static_cast<double>(period_ms) + phase);
}

}  // namespace

double counts_for_mgal(double mgal) { return (mgal + 227203.0) / 50.0; }

GravLogWriter::GravLogWriter(const std::string& path, const Cruise& cruise, const Earth& earth)
    : out_(path), cruise_(cruise), earth_(earth), rng_(cruise.seed, grav_stream) {}

void GravLogWriter::plan_day(std::int64_t day) {
    day_ = day;
    const std::int64_t start = cruise_.begin + day * 86400;
    gap_start_ = start + 1800 + static_cast<std::int64_t>(rng_.below(84600 - 1800));
    gap_end_ = gap_start_ + 60 + static_cast<std::int64_t>(rng_.below(121));
    for (auto& w : wild_) w = start + static_cast<std::int64_t>(rng_.below(86400));
}

void GravLogWriter::at(std::int64_t t, const ShipState& s) {
    const std::int64_t rel = t - cruise_.begin;
    const std::int64_t day = rel >= 0 ? rel / 86400 : -1;
    if (day != day_) plan_day(day);

    const double mgal = normal_gravity_mgal(s.lat) + earth_.free_air_mgal(s.lat, s.lon) -
                        eotvos_mgal(s.lat, s.course, s.knots);
    double counts = counts_for_mgal(mgal) + 2.0 * swell(t, swell1_ms, 0.0) +
                    1.2 * swell(t, swell2_ms, 1.0) + 0.5 * rng_.normal();
    std::int64_t stamp = t;
    std::int64_t ms = 150 + static_cast<std::int64_t>(rng_.below(701));
    if (rng_.below(3000) == 0) {
        stamp = t + 1;
        ms = static_cast<std::int64_t>(rng_.below(60));
    }
    const bool wild = t == wild_[0] || t == wild_[1] || t == wild_[2];
    if (wild) counts = rng_.below(2) == 0 ? 0.0 : 99999.0;
    if (t >= gap_start_ && t < gap_end_) return;   // the logger was down

    char line[64];
    std::snprintf(line, sizeof line, "%lld %lld ", static_cast<long long>(stamp),
                  static_cast<long long>(ms));
    out_.write(std::string(line) + fixed(counts, 2) + "\n");
}

}  // namespace cruise
