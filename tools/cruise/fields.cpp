// Fields of the synthetic earth. The regional depth and anomalies are sums of a
// few plane waves in latitude and longitude; seamounts sit on a 0.8-degree
// grid, one cell in three holding a cone of smoothed profile
// h (1 - d^2/R^2)^2, whose top also raises the gravity anomaly (about
// 0.035 mGal per metre, a Bouguer slab of density contrast 0.8) and adds a
// magnetised-body anomaly.
// Normal gravity and the Eotvos term are the formulas the merge program uses.
#include "fields.h"

#include <cmath>

#include "detmath.h"
#include "prng.h"

namespace cruise {

namespace {

constexpr double cell = 0.8;   // degrees

double unit(std::uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

}  // namespace

double Earth::seamounts_m(double lat, double lon) const {
    const double k = cosd(lat);
    const auto ci = static_cast<std::int64_t>(std::floor(lat / cell));
    const auto cj = static_cast<std::int64_t>(std::floor(lon / cell));
    double sum = 0.0;
    for (std::int64_t i = ci - 1; i <= ci + 1; ++i) {
        for (std::int64_t j = cj - 1; j <= cj + 1; ++j) {
            Prng p(hash_cell(seed_, i, j), 5);
            if (unit(p.next()) >= 0.35) continue;
            const double clat = (static_cast<double>(i) + 0.2 + 0.6 * unit(p.next())) * cell;
            const double clon = (static_cast<double>(j) + 0.2 + 0.6 * unit(p.next())) * cell;
            const double radius = 0.12 + 0.18 * unit(p.next());
            const double height = 800.0 + 2000.0 * unit(p.next());
            const double dn = lat - clat;
            const double de = (lon - clon) * k;
            const double q = (dn * dn + de * de) / (radius * radius);
            if (q < 1.0) sum += height * (1.0 - q) * (1.0 - q);
        }
    }
    return sum;
}

double Earth::depth_m(double lat, double lon) const {
    // Wave numbers in radians per degree: wavelengths of 0.6 to 3.5 degrees.
    const double regional = 4200.0 + 650.0 * sin_det(4.1 * lat + 1.3 * lon) +
                            400.0 * sin_det(1.7 * lon - 0.3 * lat + 1.3) +
                            220.0 * sin_det(9.0 * lat + 6.5 * lon + 0.7);
    const double d = regional - seamounts_m(lat, lon);
    return d < 150.0 ? 150.0 : d;
}

double Earth::free_air_mgal(double lat, double lon) const {
    return 12.0 * sin_det(6.3 * lat - 2.7 * lon + 0.3) + 8.0 * sin_det(1.8 * lat + 5.1 * lon + 2.0) +
           0.035 * seamounts_m(lat, lon);
}

double Earth::mag_anomaly_nt(double lat, double lon) const {
    // Spreading stripes run north-west; the ship crosses them on its east-west legs.
    const double s = 0.5 * lat + 0.866 * lon * cosd(lat);
    return 180.0 * sin_det(2.0 * pi * s / 0.31) + 70.0 * sin_det(2.0 * pi * s / 0.13 + 1.1) +
           0.12 * seamounts_m(lat, lon);
}

double normal_gravity_mgal(double lat) {
    const double s = sind(lat);
    const double s2 = s * s;
    return ((s2 * 0.005278895 + 1.0) + (s2 * 0.000023462) * s2) * 978031.846;
}

double eotvos_mgal(double lat, double course, double knots) {
    return (7.50271 * sind(course) * cosd(lat) + 0.00414931 * knots) * knots;
}

}  // namespace cruise
