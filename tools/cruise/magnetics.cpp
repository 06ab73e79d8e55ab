// Proton magnetometer log as a time series: total field in whole nT every 10 s.
// Field = main field (the IGRF at the value's own date) + crustal anomaly + a daily variation of 12 nT
// that follows local solar time + 1.5 nT of noise. The logger's clock may run
// on a zone time; the file then opens with the time-zone line that declares it
// ("#%tz" and the hours, fixed point with two decimals, in columns 6-11).
#include "instruments.h"

#include "detmath.h"
#include "igrf.h"

namespace cruise {

MagWriter::MagWriter(const std::string& path, const Cruise& cruise, const Earth& earth,
                     int tz_hundredths)
    : out_(path), lines_(out_, 'm', static_cast<std::int64_t>(tz_hundredths) * 36),
      cruise_(cruise), earth_(earth), rng_(cruise.seed, mag_stream) {
    out_.write("# proton magnetometer, total field in nT every 10 s\n");
    out_.write("# synthetic cruise made by: " + cruise.command + "\n");
    out_.write("#%tz " + fixed(static_cast<double>(tz_hundredths) / 100.0, 2, 6) +
               "  hours the logger clock runs behind UTC\n");
}

void MagWriter::at(std::int64_t t, const ShipState& s) {
    if (t < cruise_.begin || t > cruise_.end || (t - cruise_.begin) % 10 != 0) return;
    const std::int64_t sec_of_day = ((t % 86400) + 86400) % 86400;
    const double solar = static_cast<double>(sec_of_day) / 86400.0 + s.lon / 360.0;
    const double daily = 12.0 * sin_det(2.0 * pi * solar);
    const double total = igrf14().total_nt(s.lat, s.lon, decimal_year(t)) + earth_.mag_anomaly_nt(s.lat, s.lon) +
                         daily + 1.5 * rng_.normal();
    lines_.add(t, static_cast<std::int32_t>(nearest(total)));
}

void MagWriter::close() {
    lines_.end();
    out_.close();
}

}  // namespace cruise
