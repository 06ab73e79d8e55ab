// The generator's magnetics follow the reference field of the cruise's own
// date. The generator's synthesis is checked against a second one written
// here from the coefficient table by other means (the library's associated
// Legendre functions, the field as the numerical gradient of the potential);
// the generated values against that second synthesis along the track; and
// the bundled sample against tolvard's own model with MAGREF date.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "igrf.h"
#include "run_program.h"

namespace {

// The IAGA table: coefficients per epoch, and the newest model's secular variation.
struct Table {
    std::vector<double> epochs;
    std::map<std::tuple<char, int, int>, std::vector<double>> rows;   // (g|h, n, m) -> values, SV last
    int nmax = 0;
};

Table read_table() {
    std::ifstream in(UNDERWAY_SOURCE_DIR "/data/igrf/igrf14coeffs.txt");
    Table t;
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        std::string first;
        if (!(w >> first) || first[0] == '#' || first == "c/s") continue;
        if (first == "g/h") {
            std::string word;
            w >> word >> word;
            while (w >> word)
                if (word.find('-') == std::string::npos) t.epochs.push_back(std::stod(word));
            continue;
        }
        int n = 0, m = 0;
        w >> n >> m;
        std::vector<double> v;
        for (double x; w >> x;) v.push_back(x);
        t.rows[{first[0], n, m}] = v;
        t.nmax = std::max(t.nmax, n);
    }
    return t;
}

double coefficient(const Table& t, char gh, int n, int m, double year) {
    const auto it = t.rows.find({gh, n, m});
    if (it == t.rows.end()) return 0.0;
    const std::vector<double>& v = it->second;
    const std::size_t last = t.epochs.size() - 1;
    if (year >= t.epochs[last]) return v[last] + v[last + 1] * (year - t.epochs[last]);
    std::size_t e = static_cast<std::size_t>((year - t.epochs[0]) / 5.0);
    const double f = (year - t.epochs[e]) / 5.0;
    return v[e] * (1.0 - f) + v[e + 1] * f;
}

// Total intensity at sea level on the WGS84 ellipsoid, nT.
double independent_total(const Table& t, double lat, double lon, double year) {
    const double a = 6378.137, b = 6356.7523142, ref = 6371.2, rad = M_PI / 180.0;
    const double phi = lat * rad;
    const double c = std::cos(phi), s = std::sin(phi);
    const double r0 = std::sqrt((std::pow(a, 4) * c * c + std::pow(b, 4) * s * s) / (a * a * c * c + b * b * s * s));
    const double theta0 = M_PI / 2.0 - std::atan(b * b / (a * a) * std::tan(phi));
    const double lambda0 = lon * rad;
    auto potential = [&](double r, double theta, double lambda) {
        double v = 0.0;
        for (int n = 1; n <= t.nmax; ++n) {
            for (int m = 0; m <= n; ++m) {
                double schmidt = std::assoc_legendre(static_cast<unsigned>(n), static_cast<unsigned>(m), std::cos(theta));
                if (m > 0) schmidt *= std::sqrt(2.0 * std::tgamma(n - m + 1.0) / std::tgamma(n + m + 1.0));
                v += ref * std::pow(ref / r, n + 1) *
                     (coefficient(t, 'g', n, m, year) * std::cos(m * lambda) +
                      coefficient(t, 'h', n, m, year) * std::sin(m * lambda)) *
                     schmidt;
            }
        }
        return v;
    };
    const double dr = 0.01, da = 1e-5;
    const double br = -(potential(r0 + dr, theta0, lambda0) - potential(r0 - dr, theta0, lambda0)) / (2.0 * dr);
    const double bt = -(potential(r0, theta0 + da, lambda0) - potential(r0, theta0 - da, lambda0)) / (2.0 * da * r0);
    const double bp = -(potential(r0, theta0, lambda0 + da) - potential(r0, theta0, lambda0 - da)) /
                      (2.0 * da * r0 * std::sin(theta0));
    return std::sqrt(br * br + bt * bt + bp * bp);
}

TEST(CruiseMagnetics, TwoSynthesesOfTheTableAgree) {
    const Table t = read_table();
    ASSERT_EQ(t.nmax, 13);
    struct Point {
        double lat, lon, year, lo, hi;   // lo..hi: where the field of that place must lie
    };
    const Point points[] = {
        {36.0, -28.0, 1996.69, 41000, 45000},    // west of the Azores, the sample cruise
        {-1.0, 0.5, 2001.16, 30000, 34000},      // Gulf of Guinea, near the anomaly's low
        {60.0, -150.0, 1950.5, 54000, 58500},    // Gulf of Alaska
        {-70.0, 120.0, 2027.3, 58000, 66000},    // off East Antarctica, past the newest model
        {0.01, 179.99, 2024.99, 30000, 40000},   // on the equator at the date line
    };
    for (const Point& p : points) {
        const double mine = cruise::igrf14().total_nt(p.lat, p.lon, p.year);
        const double other = independent_total(t, p.lat, p.lon, p.year);
        EXPECT_NEAR(mine, other, 0.5) << p.lat << " " << p.lon << " " << p.year;
        EXPECT_TRUE(other > p.lo && other < p.hi) << other;
    }
    const std::int64_t mid_1996 = 836265600;   // 1996-07-02 00:00:00 UTC, day 183 of 366
    EXPECT_DOUBLE_EQ(cruise::decimal_year(mid_1996), 1996.5);
}

struct Fix {
    std::int64_t t;
    double lat, lon;
};

std::vector<Fix> read_fixes(const std::string& path) {
    const std::string nav = read_file(path);
    std::vector<Fix> out;
    auto be = [&](std::size_t at, int bytes) {
        std::uint32_t u = 0;
        for (int i = 0; i < bytes; ++i) u = (u << 8) | static_cast<unsigned char>(nav[at + static_cast<std::size_t>(i)]);
        return bytes == 2 ? static_cast<std::int64_t>(static_cast<std::int16_t>(u)) : static_cast<std::int64_t>(static_cast<std::int32_t>(u));
    };
    for (std::size_t at = 0; at + 38 <= nav.size(); at += 38) {
        if (nav[at] == '#') continue;
        const double lat = (static_cast<double>(be(at + 12, 2)) + static_cast<double>(be(at + 14, 2)) / 1e4) / 60.0 - 90.0;
        double lon = (static_cast<double>(be(at + 16, 2)) + static_cast<double>(be(at + 18, 2)) / 1e4) / 60.0;
        if (lon > 180.0) lon -= 360.0;
        out.push_back({be(at + 8, 4), lat, lon});
    }
    return out;
}

// Magnetics values at whole minutes, by time (the file's clock is UTC here).
std::map<std::int64_t, int> read_minute_values(const std::string& path) {
    std::map<std::int64_t, int> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::tm tm{};
        tm.tm_year = 100 + std::stoi(line.substr(0, 2));
        tm.tm_mon = std::stoi(line.substr(2, 2)) - 1;
        tm.tm_mday = std::stoi(line.substr(4, 2));
        const std::int64_t midnight = timegm(&tm);
        for (std::size_t g = 7; g + 12 <= line.size() + 1; g += 12) {
            const std::string group = line.substr(g, 11);
            const std::int64_t t = midnight + std::stoi(group.substr(0, 2)) * 3600 + std::stoi(group.substr(2, 2)) * 60 +
                                   std::stoi(group.substr(4, 2));
            if (t % 60 == 0) out[t] = std::stoi(group.substr(6));
        }
    }
    return out;
}

TEST(CruiseMagnetics, ValuesFollowTheReferenceFieldOfTheCruisesDate) {
    const Table t = read_table();
    TempDir dir;
    RunOptions o;
    o.args = {"--seed", "5", "--days", "0.5", "--start", "2026-06-15", "--files", "nav,mag", "--out", dir.path()};
    ASSERT_EQ(run_program(GENCRUISE_PATH, o).status, 0);
    const std::vector<Fix> fixes = read_fixes(dir.file("navigation.nav"));
    const std::map<std::int64_t, int> values = read_minute_values(dir.file("magnetics.tolts"));
    ASSERT_EQ(values.size(), fixes.size());
    double sum = 0.0, sum2 = 0.0, worst = 0.0;
    for (const Fix& f : fixes) {
        const double year = 2026.0 + static_cast<double>(f.t - 1767225600) / (365.0 * 86400.0);
        const double residual = values.at(f.t) - independent_total(t, f.lat, f.lon, year);
        sum += residual;
        sum2 += residual * residual;
        worst = std::max(worst, std::fabs(residual));
    }
    const double n = static_cast<double>(fixes.size());
    const double mean = sum / n, rms = std::sqrt(sum2 / n);
    // The crustal signal: tens to a few hundred nT about the reference field.
    EXPECT_LT(std::fabs(mean), 100.0);
    EXPECT_GT(rms, 20.0);
    EXPECT_LT(worst, 600.0);
}

// tolvard's anomaly against its own model at the date of each value averages
// out over the sample; the default MAGREF 2001 carries the field's change
// since 1996 as well.
TEST(CruiseMagnetics, SampleAnomalyAveragesOutWithMagrefDate) {
    const std::string sample = UNDERWAY_SOURCE_DIR "/data/sample/";
    double means[2] = {0.0, 0.0};
    int k = 0;
    for (const char* mode : {"date", "2001"}) {
        TempDir dir;
        RunOptions o;
        o.args = {"NAVF", sample + "navigation.nav", "TOLMF", "m.mrg", "MAGF", sample + "magnetics.tolts", "MAGREF", mode};
        o.env = {{"TOLVARD_MAGFLD", UNDERWAY_SOURCE_DIR "/data/magfld"}};
        o.cwd = dir.path();
        ASSERT_EQ(run_program(TOLVARD_PATH, o).status, 0) << mode;
        RunOptions list;
        list.args = {"-c", dir.file("m.mrg")};
        const RunResult csv = run_program(MRGLIST_PATH, list);
        ASSERT_EQ(csv.status, 0);
        std::istringstream in(csv.out);
        std::string line;
        std::getline(in, line);
        double sum = 0.0;
        int n = 0;
        while (std::getline(in, line)) {
            std::vector<std::string> f;
            std::istringstream cells(line);
            for (std::string c; std::getline(cells, c, ',');) f.push_back(c);
            if (f[5] == "NaN") continue;
            sum += std::stod(f[5]);
            ++n;
        }
        ASSERT_EQ(n, 8641) << mode;
        means[k++] = sum / n;
    }
    std::printf("sample mean magnetic anomaly: MAGREF date %.1f nT, MAGREF 2001 %.1f nT\n", means[0], means[1]);
    EXPECT_LT(std::fabs(means[0]), 50.0);
    EXPECT_GT(means[1] - means[0], 50.0) << "the field fell from 1996 to 2001 west of the Azores";
}

}  // namespace
