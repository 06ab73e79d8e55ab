// Meteorological transmissions, one a minute (17 s past), in the ship's
// system's line form:
//   $WIMET,ddmmyy,hhmmss,value,CODEn,value,CODEn,...,value,CODEn*hh
// hh being the exclusive-or of every character between "$" and "*", in two
// upper-case hexadecimal digits. Codes: AT air temperature, BP pressure,
// RH humidity, ST sea temperature, LA/LO position, GY heading, SP speed in
// knots, WS/WD relative wind speed (m/s) and direction (degrees from the bow)
// of two anemometers. The relative wind is the true wind plus the wind of the
// ship's own motion along its heading: as vectors pointing where the wind
// comes from, R = T + v (sin h, cos h), v in m/s (0.5144 m/s per knot). It is
// built from the heading and speed as transmitted, so that taking the ship's
// motion out again gives the true wind back to the rounding of the values.
#include "instruments.h"

#include <cmath>

#include "calendar.h"
#include "detmath.h"

namespace cruise {

namespace {

double angle360(double a) {
    while (a < 0.0) a += 360.0;
    while (a >= 360.0) a -= 360.0;
    return a;
}

// An angle in tenths of a degree, 0.0..359.9 (a rounded 360.0 reads 0.0).
std::string tenths(double a) {
    const std::int64_t n = nearest(angle360(a) * 10.0) % 3600;
    return fixed(static_cast<double>(n) / 10.0, 1);
}

double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

MetWriter::MetWriter(const std::string& path, const Cruise& cruise)
    : out_(path), cruise_(cruise), rng_(cruise.seed, met_stream) {}

void MetWriter::at(std::int64_t t, const ShipState& s) {
    if (t < cruise_.begin || t > cruise_.end || (t - cruise_.begin) % 60 != 17) return;

    wind_speed_ = clamp(wind_speed_ + 0.25 * rng_.normal() + 0.01 * (8.0 - wind_speed_), 0.5, 25.0);
    wind_from_ = angle360(wind_from_ + 2.0 * rng_.normal());
    air_ = clamp(air_ + 0.03 * rng_.normal(), 5.0, 35.0);
    pressure_ = clamp(pressure_ + 0.05 * rng_.normal() + 0.002 * (1013.0 - pressure_), 960.0, 1050.0);
    humidity_ = clamp(humidity_ + 0.4 * rng_.normal(), 40.0, 100.0);
    sea_ = clamp(sea_ + 0.01 * rng_.normal(), 2.0, 32.0);

    // Heading and speed exactly as transmitted.
    const double h = static_cast<double>(nearest(angle360(s.course) * 10.0) % 3600) / 10.0;
    const double sp = static_cast<double>(nearest(s.knots * 100.0)) / 100.0;
    const double v = sp * 0.5144;

    double sw, cw, sh, ch;
    sincos_det(wind_from_ * deg, sw, cw);
    sincos_det(h * deg, sh, ch);
    const double east = wind_speed_ * sw + v * sh;
    const double north = wind_speed_ * cw + v * ch;
    const double rel_speed = std::sqrt(east * east + north * north);
    const double rel_from = angle360(bearing_det(east, north) - h);
    // The second anemometer, on the other yardarm, reads a little differently.
    const double rel_speed2 = rel_speed * 1.03 + 0.1 * rng_.normal();
    const double rel_from2 = rel_from + 2.0 + 0.5 * rng_.normal();

    const Civil c = civil_from_unix(t);
    char head[48];
    std::snprintf(head, sizeof head, "WIMET,%02d%02d%02d,%02d%02d%02d", c.day, c.month,
                  c.year % 100, c.hour, c.minute, c.second);
    std::string body = head;
    auto pair = [&body](const std::string& value, const char* code) {
        body += ',';
        body += value;
        body += ',';
        body += code;
    };
    pair(fixed(air_, 1), "AT1");
    pair(fixed(pressure_, 1), "BP1");
    pair(fixed(humidity_, 0), "RH1");
    pair(fixed(sea_, 2), "ST1");
    pair(fixed(s.lat, 5), "LA1");
    pair(fixed(s.lon, 5), "LO1");
    pair(tenths(h), "GY1");
    pair(fixed(sp, 2), "SP1");
    pair(fixed(rel_speed, 2), "WS1");
    pair(tenths(rel_from), "WD1");
    pair(fixed(rel_speed2 < 0.0 ? 0.0 : rel_speed2, 2), "WS2");
    pair(tenths(rel_from2), "WD2");

    unsigned sum = 0;
    for (const char byte : body) sum ^= static_cast<unsigned char>(byte);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\n", sum);
    out_.write("$" + body + tail);
}

}  // namespace cruise
