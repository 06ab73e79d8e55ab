// Multibeam (EM120) centre-beam depth records, one line per ping:
// columns 1-25 "yyyymmdd hhmmss.mmm ppppp" (date, time to the millisecond,
// ping number modulo 100000), from column 26 the depth in metres, right-aligned
// in 9 characters with 2 decimals. The pulse cycle is 2 s plus twice the
// two-way travel time. Noise 0.2 percent of depth; one ping in 700 is a spike
// (a side lobe or a fish: 40 to 70 percent, or 130 to 180 percent, of the true
// depth). Each survey line, one every 6 hours, opens with two header lines that
// do not start with a digit.
#include "instruments.h"

#include "calendar.h"

namespace cruise {

CentreBeamWriter::CentreBeamWriter(const std::string& path, const Cruise& cruise,
                                   const Earth& earth)
    : out_(path), cruise_(cruise), earth_(earth), rng_(cruise.seed, cb_stream),
      next_ping_(cruise.begin) {}

void CentreBeamWriter::at(std::int64_t t, const ShipState& s) {
    if (t < cruise_.begin || t > cruise_.end) return;
    if ((t - cruise_.begin) % 21600 == 0) {
        ++survey_line_;
        char head[160];
        std::snprintf(head, sizeof head,
                      "# EM120 centre-beam depths, survey line %04d, synthetic cruise made by: ",
                      survey_line_);
        out_.write(head + cruise_.command + "\n");
        out_.write("Date     Time       Ping      Depth(m)\n");
    }
    if (t != next_ping_) return;

    const double depth = earth_.depth_m(s.lat, s.lon);
    double reported = depth * (1.0 + 0.002 * rng_.normal());
    if (rng_.below(700) == 0)
        reported = rng_.below(2) == 0 ? depth * rng_.uniform(0.4, 0.7) : depth * rng_.uniform(1.3, 1.8);
    const auto ms = static_cast<int>(rng_.below(1000));
    ping_ = (ping_ + 1) % 100000;

    const Civil c = civil_from_unix(t);
    char lead[40];
    std::snprintf(lead, sizeof lead, "%04d%02d%02d %02d%02d%02d.%03d %05d", c.year, c.month,
                  c.day, c.hour, c.minute, c.second, ms, static_cast<int>(ping_));
    out_.write(std::string(lead) + fixed(reported, 2, 9) + "\n");
    next_ping_ = t + 2 + static_cast<std::int64_t>(4.0 * depth / 1500.0);
}

}  // namespace cruise
