// Single-beam echo sounder log as a time series: one value per ping, depth in
// whole metres (sound speed 1500 m/s already applied). The next ping follows
// once the echo is home: 1 s plus the two-way travel time 2 d / 1500, in whole
// seconds. Noise of about 1.5 m; one ping in 500 is a dropout, logged as 0.
#include "instruments.h"

namespace cruise {

DepthWriter::DepthWriter(const std::string& path, const Cruise& cruise, const Earth& earth)
    : out_(path), lines_(out_, 'd', 0), cruise_(cruise), earth_(earth),
      rng_(cruise.seed, depth_stream), next_ping_(cruise.begin) {
    out_.write("# single-beam echo sounder, depth in metres per ping, sound speed 1500 m/s\n");
    out_.write("# synthetic cruise made by: " + cruise.command + "\n");
}

void DepthWriter::at(std::int64_t t, const ShipState& s) {
    if (t != next_ping_ || t > cruise_.end) return;
    const double depth = earth_.depth_m(s.lat, s.lon);
    const double noise = 1.5 * rng_.normal();
    const bool dropout = rng_.below(500) == 0;
    const std::int64_t metres = nearest(depth + noise);
    lines_.add(t, dropout ? 0 : static_cast<std::int32_t>(metres < 1 ? 1 : metres));
    next_ping_ = t + 1 + static_cast<std::int64_t>(2.0 * depth / 1500.0);
}

void DepthWriter::close() {
    lines_.end();
    out_.close();
}

}  // namespace cruise
