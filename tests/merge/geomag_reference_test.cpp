// The field from the coefficient files against an evaluation made here, on
// its own, straight from the IAGA table: double precision, coefficients
// interpolated from the table's columns, the potential summed with Legendre
// functions from the textbook recursion, and the field taken as the
// numerical gradient of that potential in Cartesian coordinates (so no
// component formulas, no pole case and no frame rotation are shared with the
// program). No card file and no cache are involved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geomag.h"

namespace {

const std::string source = UNDERWAY_SOURCE_DIR;

// The table: column label -> coefficients g[n][m], h[n][m].
struct Coefficients {
    double g[14][14] = {};
    double h[14][14] = {};
};

class IagaTable {
public:
    explicit IagaTable(const std::string& path) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream w(line);
            std::string first;
            if (!(w >> first) || first[0] == '#' || first == "c/s") continue;
            if (first == "g/h") {
                std::string skip, label;
                w >> skip >> skip;
                while (w >> label) labels_.push_back(label);
                columns_.resize(labels_.size());
                continue;
            }
            int n = 0, m = 0;
            w >> n >> m;
            for (std::size_t c = 0; c < labels_.size(); ++c) {
                double v = 0.0;
                w >> v;
                (first == "g" ? columns_[c].g : columns_[c].h)[n][m] = v;
            }
        }
    }
    const Coefficients& column(const std::string& label) const {
        for (std::size_t c = 0; c < labels_.size(); ++c)
            if (labels_[c] == label) return columns_[c];
        ADD_FAILURE() << "no column " << label;
        return columns_[0];
    }
    // Linear between the five-yearly models; past the newest, its secular variation.
    // Only up to degree `nmax`.
    Coefficients at(double year, int nmax = 13) const {
        Coefficients c;
        if (year >= 2025.0) {
            const Coefficients& a = column("2025.0");
            const Coefficients& sv = column("2025-30");
            for (int n = 1; n <= nmax; ++n)
                for (int m = 0; m <= n; ++m) {
                    c.g[n][m] = a.g[n][m] + sv.g[n][m] * (year - 2025.0);
                    c.h[n][m] = a.h[n][m] + sv.h[n][m] * (year - 2025.0);
                }
            return c;
        }
        const int e = 1945 + 5 * static_cast<int>((year - 1945.0) / 5.0);
        const Coefficients& a = column(std::to_string(e) + ".0");
        const Coefficients& b = column(std::to_string(e + 5) + ".0");
        const double t = (year - e) / 5.0;
        for (int n = 1; n <= nmax; ++n)
            for (int m = 0; m <= n; ++m) {
                c.g[n][m] = a.g[n][m] + (b.g[n][m] - a.g[n][m]) * t;
                c.h[n][m] = a.h[n][m] + (b.h[n][m] - a.h[n][m]) * t;
            }
        return c;
    }

private:
    std::vector<std::string> labels_;
    std::vector<Coefficients> columns_;
};

// Potential (nT km) at an Earth-centred point (km).
double potential(const Coefficients& c, double x, double y, double z) {
    const double re = 6371.2;
    const double r = std::sqrt(x * x + y * y + z * z);
    const double ct = z / r;
    const double st = std::sqrt(std::max(0.0, 1.0 - ct * ct));
    const double lon = std::atan2(y, x);
    // Associated Legendre functions without the Condon-Shortley phase.
    double p[15][15] = {};
    for (int m = 0; m <= 13; ++m) {
        double pmm = 1.0;
        for (int k = 1; k <= m; ++k) pmm *= (2.0 * k - 1.0) * st;
        p[m][m] = pmm;
        if (m + 1 <= 13) p[m + 1][m] = (2.0 * m + 1.0) * ct * pmm;
        for (int n = m + 2; n <= 13; ++n)
            p[n][m] = ((2.0 * n - 1.0) * ct * p[n - 1][m] - (n + m - 1.0) * p[n - 2][m]) / (n - m);
    }
    double v = 0.0;
    for (int n = 1; n <= 13; ++n) {
        double sum = 0.0;
        for (int m = 0; m <= n; ++m) {
            // Schmidt quasi-normalisation: sqrt((2 - delta_m0) (n-m)! / (n+m)!).
            double ratio = 1.0;
            for (int k = n - m + 1; k <= n + m; ++k) ratio /= k;
            const double s = std::sqrt((m == 0 ? 1.0 : 2.0) * ratio);
            sum += (c.g[n][m] * std::cos(m * lon) + c.h[n][m] * std::sin(m * lon)) * s * p[n][m];
        }
        v += re * std::pow(re / r, n + 1) * sum;
    }
    return v;
}

// Total intensity (nT) at a geodetic latitude and longitude, sea level.
double total_intensity(const Coefficients& c, double lat_deg, double lon_deg) {
    const double a = 6378.160, b = 6356.775;
    const double d = 3.14159265358979323846 / 180.0;
    const double phi = lat_deg * d, lam = lon_deg * d;
    const double nu = a * a / std::sqrt(a * a * std::cos(phi) * std::cos(phi) +
                                        b * b * std::sin(phi) * std::sin(phi));
    const double pt[3] = {nu * std::cos(phi) * std::cos(lam), nu * std::cos(phi) * std::sin(lam),
                          b * b / (a * a) * nu * std::sin(phi)};
    const double h = 0.01;   // km
    double sq = 0.0;
    for (int k = 0; k < 3; ++k) {
        double up[3] = {pt[0], pt[1], pt[2]}, dn[3] = {pt[0], pt[1], pt[2]};
        up[k] += h;
        dn[k] -= h;
        const double grad = (potential(c, up[0], up[1], up[2]) - potential(c, dn[0], dn[1], dn[2])) /
                            (2.0 * h);
        sq += grad * grad;
    }
    return std::sqrt(sq);
}

class Reference : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        table = new IagaTable(source + "/data/igrf/igrf14coeffs.txt");
    }
    static void TearDownTestSuite() {
        delete table;
        table = nullptr;
    }
    void SetUp() override {
        geomag_reset();
        fieldx_reset();
        setenv("TOLVARD_MAGFLD", (source + "/data/magfld").c_str(), 1);
    }
    void TearDown() override { unsetenv("TOLVARD_MAGFLD"); }
    static IagaTable* table;
};
IagaTable* Reference::table = nullptr;

struct Worst {
    double diff = 0.0;
    double lat = 0.0, lon = 0.0, year = 0.0;
    void take(double d, double la, double lo, double yr) {
        if (d > diff) *this = {d, la, lo, yr};
    }
};

TEST_F(Reference, Igrf2000At2001AgreesPoleToPole) {
    const Coefficients c = table->at(2001.0);
    // The table's own 2000 model plus a fifth of the step to 2005.
    EXPECT_NEAR(c.g[1][0], -29619.4 + (-29554.63 + 29619.4) / 5.0, 1e-9);
    Worst geomag_worst, fieldx_worst;
    for (int ilat = -90; ilat <= 90; ilat += 5) {
        for (int ilon = 0; ilon < 360; ilon += 10) {
            // Off the whole degrees through geomag; on them through fieldx's corners.
            const float lat = static_cast<float>(ilat) * 0.999f + 0.0371f;
            const float lon = static_cast<float>(ilon) + 0.523f;
            float alat = lat, alon = lon, date = 2001.0f, f = 0.0f;
            geomag(alat, alon, date, f);
            geomag_worst.take(std::fabs(static_cast<double>(f) - total_intensity(c, lat, lon)), lat, lon,
                              2001.0);

            if (ilat == 90) continue;   // a cell's northern corners must not pass the pole
            float yr = 2001.0f, field = 0.0f;
            const float xlon = ilon >= 180 ? static_cast<float>(ilon - 360) : static_cast<float>(ilon);
            fieldx(static_cast<float>(ilat), xlon, yr, field);
            fieldx_worst.take(std::fabs(static_cast<double>(field) - total_intensity(c, ilat, ilon)),
                              ilat, ilon, 2001.0);
        }
    }
    std::printf("igrf2000 at 2001.0: largest difference %.4f nT (geomag, at %.3f %.3f), "
                "%.4f nT (fieldx, at %.0f %.0f)\n",
                geomag_worst.diff, geomag_worst.lat, geomag_worst.lon, fieldx_worst.diff,
                fieldx_worst.lat, fieldx_worst.lon);
    EXPECT_LT(geomag_worst.diff, 1.0);
    EXPECT_LT(fieldx_worst.diff, 1.0);
}

// The date mode over 1950-2029, through every file, on and between the epochs.
TEST_F(Reference, DateModeAgrees1950To2029) {
    Worst worst;
    int count = 0;
    for (double year = 1950.0; year < 2030.0; year += 0.73) {
        const float yr = static_cast<float>(year);
        const Coefficients c = table->at(static_cast<double>(yr));
        for (int ilat = -90; ilat <= 90; ilat += 15) {
            for (int ilon = 0; ilon < 360; ilon += 30) {
                const float lat = static_cast<float>(ilat) * 0.997f + 0.21f;
                const float lon = static_cast<float>(ilon) + 7.3f;
                float alat = lat, alon = lon, date = yr, f = 0.0f;
                geomag(alat, alon, date, f, magref_date);
                worst.take(std::fabs(static_cast<double>(f) - total_intensity(c, lat, lon)), lat,
                           lon, yr);
                ++count;
            }
        }
    }
    // The epochs themselves, where the file kept from the date before serves
    // (its end meets the next file's start), and the ends of the range, through
    // fieldx at whole degrees.
    for (const float yr : {1950.0f, 1995.0f, 1999.999f, 2000.0f, 2005.0f, 2020.0f, 2025.0f,
                           2029.99f}) {
        const Coefficients c = table->at(static_cast<double>(yr));
        for (const auto& [ilat, ilon] : std::vector<std::pair<int, int>>{
                 {-89, -179}, {-45, -60}, {0, 0}, {30, 135}, {60, -20}, {74, -113}, {89, 100}}) {
            float y = yr, field = 0.0f;
            fieldx(static_cast<float>(ilat), static_cast<float>(ilon), y, field, magref_date);
            EXPECT_EQ(y, yr);
            worst.take(std::fabs(static_cast<double>(field) - total_intensity(c, ilat, ilon)), ilat,
                       ilon, yr);
        }
    }
    std::printf("date mode 1950-2029 (%d points): largest difference %.4f nT at %.3f %.3f in %.3f\n",
                count, worst.diff, worst.lat, worst.lon, worst.year);
    EXPECT_LT(worst.diff, 1.0);
}

} // namespace
