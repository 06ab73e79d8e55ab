// GPS receiver log, NMEA 0183, one GGA and one RMC sentence a second:
//   $GPGGA,hhmmss.00,ddmm.mmmm,N,dddmm.mmmm,W,1,sats,hdop,alt,M,geoid,M,,*hh
//   $GPRMC,hhmmss.00,A,ddmm.mmmm,N,dddmm.mmmm,W,knots,course,ddmmyy,,,A*hh
// each ended by CR LF, the checksum the XOR of the bytes between "$" and "*".
// The receiver's error is a first-order autoregressive wander of 2.5 m
// (correlation time about two minutes) in each of north and east, plus 0.7 m
// of independent noise; positions are written to 0.0001 minute.
// In each day of the log, at fixed fractions of it: five invalid fixes
// (GGA quality 0, RMC status V, no position) at 5-20 %, one GGA whose
// latitude is damaged after its checksum was made at 25-30 %, a dropout of
// 150 to 300 s (no sentences at all) starting at 40-45 %, and one second whose
// GGA and RMC both place the ship 1 to 5 km off at 75-85 %.
#include <cmath>

#include "calendar.h"
#include "detmath.h"
#include "instruments.h"

namespace cruise {

namespace {

constexpr double phi = 1.0 - 1.0 / 120.0;   // one-second correlation of the wander
constexpr double wander_m = 2.5;
constexpr double white_m = 0.7;
constexpr double metres_per_degree = 1852.0 * 60.0;

// "ddmm.mmmm" (or "dddmm.mmmm") and the hemisphere letter.
std::string coordinate(double value, int degree_digits, char plus, char minus) {
    const std::int64_t units = nearest(std::fabs(value) * 600000.0);   // 0.0001 minute
    const std::int64_t degrees = units / 600000;
    const std::int64_t rest = units % 600000;
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld%02lld.%04lld,%c", degree_digits, static_cast<long long>(degrees),
                  static_cast<long long>(rest / 10000), static_cast<long long>(rest % 10000),
                  value < 0.0 ? minus : plus);
    return text;
}

}  // namespace

GpsWriter::GpsWriter(const std::string& path, const Cruise& cruise, std::int64_t span)
    : out_(path), cruise_(cruise), rng_(cruise.seed, gps_stream),
      end_(cruise.begin + span < cruise.end ? cruise.begin + span : cruise.end) {
    err_north_ = wander_m * rng_.normal();
    err_east_ = wander_m * rng_.normal();
}

void GpsWriter::plan_day(std::int64_t first, std::int64_t length) {
    auto at = [&](double lo, double hi) {
        return first + static_cast<std::int64_t>(static_cast<double>(length) * rng_.uniform(lo, hi));
    };
    for (std::int64_t& t : invalid_) t = at(0.05, 0.20);
    damaged_ = at(0.25, 0.30);
    dropout_from_ = at(0.40, 0.45);
    std::int64_t dropout = 150 + static_cast<std::int64_t>(rng_.below(151));
    if (dropout > length / 4) dropout = length / 4;
    dropout_to_ = dropout_from_ + dropout;
    wild_ = at(0.75, 0.85);
    const double off = 1000.0 + 4000.0 * rng_.uniform();
    double s, c;
    sincos_det(2.0 * pi * rng_.uniform(), s, c);
    wild_north_ = off * c;
    wild_east_ = off * s;
}

void GpsWriter::sentence(std::string_view body, bool damage) {
    unsigned sum = 0;
    for (const char ch : body) sum ^= static_cast<unsigned char>(ch);
    std::string line = "$" + std::string(body);
    if (damage) {
        // One digit of the latitude's minutes turned into another on the line.
        const std::size_t at = line.find(',', line.find(',') + 1) + 3;
        line[at] = static_cast<char>('0' + (line[at] - '0' + 3) % 10);
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    out_.write(line + tail);
}

void GpsWriter::at(std::int64_t t, const ShipState& s) {
    if (t < cruise_.begin || t > end_) return;
    // A last day shorter than an hour stays with the day before.
    const std::int64_t day = (t - cruise_.begin) / 86400;
    const std::int64_t first = cruise_.begin + day * 86400;
    const std::int64_t left = end_ + 1 - first;
    if (day != day_ && (day == 0 || left >= 3600)) {
        day_ = day;
        plan_day(first, left < 86400 ? left : 86400);
    }
    // The receiver's error moves every second, logged or not.
    const double k = std::sqrt(1.0 - phi * phi) * wander_m;
    err_north_ = phi * err_north_ + k * rng_.normal();
    err_east_ = phi * err_east_ + k * rng_.normal();
    double north = err_north_ + white_m * rng_.normal();
    double east = err_east_ + white_m * rng_.normal();
    const int sats = 7 + static_cast<int>(rng_.below(4));
    const int hdop = 8 + static_cast<int>(rng_.below(6));
    if (t >= dropout_from_ && t < dropout_to_) return;

    const Civil c = civil_from_unix(t);
    char hms[16], dmy[16];
    std::snprintf(hms, sizeof hms, "%02d%02d%02d.00", c.hour, c.minute, c.second);
    std::snprintf(dmy, sizeof dmy, "%02d%02d%02d", c.day, c.month, c.year % 100);
    bool invalid = false;
    for (const std::int64_t i : invalid_) invalid = invalid || i == t;
    if (invalid) {
        sentence("GPGGA," + std::string(hms) + ",,,,,0,00,99.9,,M,,M,,");
        sentence("GPRMC," + std::string(hms) + ",V,,,,,,," + dmy + ",,,N");
        return;
    }
    if (t == wild_) {
        north += wild_north_;
        east += wild_east_;
    }
    const double lat = s.lat + north / metres_per_degree;
    double lon = s.lon + east / (metres_per_degree * cosd(s.lat));
    if (lon >= 180.0) lon -= 360.0;
    if (lon < -180.0) lon += 360.0;
    const std::string pos = coordinate(lat, 2, 'N', 'S') + "," + coordinate(lon, 3, 'E', 'W');
    char gga[160], rmc[160];
    std::snprintf(gga, sizeof gga, "GPGGA,%s,%s,1,%02d,%d.%d,18.5,M,45.2,M,,", hms, pos.c_str(), sats,
                  hdop / 10, hdop % 10);
    std::snprintf(rmc, sizeof rmc, "GPRMC,%s,A,%s,%s,%s,%s,,,A", hms, pos.c_str(), fixed(s.knots, 1).c_str(),
                  fixed(s.course, 1).c_str(), dmy);
    sentence(gga, t == damaged_);
    sentence(rmc);
}

}  // namespace cruise
