// The main geomagnetic field of the sample cruises: the International
// Geomagnetic Reference Field from the IAGA coefficient table
// (data/igrf/igrf14coeffs.txt, built into the generator), evaluated by the
// generator's own spherical-harmonic synthesis at the date of each value.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace cruise {

class Igrf {
public:
    // Reads the IAGA table: one row per g or h coefficient (degree n, order m),
    // one column per five-year epoch, the last column the secular variation
    // of the newest model in nT per year. Throws std::runtime_error when the
    // text is not such a table.
    explicit Igrf(std::string_view table);

    // Total intensity in nT at sea level on the WGS84 ellipsoid: geodetic
    // latitude and longitude in degrees, date as a decimal year. Coefficients
    // are interpolated linearly between the epochs; after the newest epoch its
    // secular variation carries them on.
    double total_nt(double lat, double lon, double year) const;

    int max_degree() const { return nmax_; }

private:
    // Coefficients at the date, g(n,m) and h(n,m) at index n * (n + 1) / 2 + m.
    void at(double year, std::vector<double>& g, std::vector<double>& h) const;

    int nmax_ = 0;
    std::vector<double> epochs_;
    std::vector<std::vector<double>> g_, h_;   // per epoch
    std::vector<double> sv_g_, sv_h_;
};

// The generator's table, parsed once.
const Igrf& igrf14();

// The decimal year of Unix seconds: the year plus the elapsed fraction of it.
double decimal_year(std::int64_t t);

}  // namespace cruise
