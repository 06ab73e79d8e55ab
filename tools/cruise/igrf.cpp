// Spherical-harmonic synthesis of the reference field's total intensity.
// The scalar potential is
//   V = a sum_n (a/r)^(n+1) sum_m (g(n,m) cos m phi + h(n,m) sin m phi) P(n,m)(cos theta)
// with a = 6371.2 km and P the Schmidt semi-normalised associated Legendre
// functions, built by the recursions
//   P(1,1) = sin t, P(n,n) = sqrt(1 - 1/(2n)) sin t P(n-1,n-1)          (n >= 2)
//   P(n,m) = ((2n-1) cos t P(n-1,m) - sqrt((n-1)^2 - m^2) P(n-2,m)) / sqrt(n^2 - m^2)
// and their theta-derivatives alongside. The field is B = -grad V:
//   Br = sum (n+1) (a/r)^(n+2) sum (g cos + h sin) P
//   Bt = -sum (a/r)^(n+2) sum (g cos + h sin) dP/dtheta
//   Bp = sum (a/r)^(n+2) sum m (g sin - h cos) P / sin t
// Geodetic latitude becomes geocentric radius and colatitude on the WGS84
// ellipsoid (a = 6378.137 km, b = 6356.7523142 km); the total intensity needs
// no rotation back. Sine and cosine are the generator's own (detmath.h), so
// the values do not depend on the C library.
#include "igrf.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "calendar.h"
#include "detmath.h"

namespace cruise {

extern const char igrf14_table[];   // igrf_table.cpp, made by the build from the IAGA table

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t from = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > from) out.push_back(line.substr(from, i - from));
    }
    return out;
}

double number(std::string_view w) {
    double v = 0.0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec != std::errc{} || r.ptr != w.data() + w.size())
        throw std::runtime_error("IGRF table: not a number: " + std::string(w));
    return v;
}

int index(int n, int m) { return n * (n + 1) / 2 + m; }

}  // namespace

Igrf::Igrf(std::string_view table) {
    struct Row {
        char gh;
        int n, m;
        std::vector<double> v;
    };
    std::vector<Row> rows;
    std::size_t pos = 0;
    while (pos < table.size()) {
        std::size_t nl = table.find('\n', pos);
        if (nl == std::string_view::npos) nl = table.size();
        const std::vector<std::string_view> w = words(table.substr(pos, nl - pos));
        pos = nl + 1;
        if (w.empty() || w[0][0] == '#' || w[0] == "c/s") continue;
        if (w[0] == "g/h") {
            for (std::size_t k = 3; k + 1 < w.size(); ++k) epochs_.push_back(number(w[k]));
            continue;
        }
        if (w.size() < 4 || (w[0] != "g" && w[0] != "h"))
            throw std::runtime_error("IGRF table: unexpected line");
        Row r{w[0][0], static_cast<int>(number(w[1])), static_cast<int>(number(w[2])), {}};
        for (std::size_t k = 3; k < w.size(); ++k) r.v.push_back(number(w[k]));
        rows.push_back(r);
        if (r.n > nmax_) nmax_ = r.n;
    }
    if (epochs_.size() < 2 || nmax_ < 1 || nmax_ > 30) throw std::runtime_error("IGRF table: no models");
    const std::size_t size = static_cast<std::size_t>(index(nmax_, nmax_) + 1);
    g_.assign(epochs_.size(), std::vector<double>(size, 0.0));
    h_ = g_;
    sv_g_.assign(size, 0.0);
    sv_h_.assign(size, 0.0);
    for (const Row& r : rows) {
        if (r.v.size() != epochs_.size() + 1 || r.m < 0 || r.m > r.n || r.n < 1)
            throw std::runtime_error("IGRF table: a row of the wrong length");
        const auto i = static_cast<std::size_t>(index(r.n, r.m));
        for (std::size_t e = 0; e < epochs_.size(); ++e) (r.gh == 'g' ? g_ : h_)[e][i] = r.v[e];
        (r.gh == 'g' ? sv_g_ : sv_h_)[i] = r.v.back();
    }
}

void Igrf::at(double year, std::vector<double>& g, std::vector<double>& h) const {
    const std::size_t last = epochs_.size() - 1;
    if (year >= epochs_[last]) {
        const double dt = year - epochs_[last];
        g = g_[last];
        h = h_[last];
        for (std::size_t i = 0; i < g.size(); ++i) {
            g[i] += sv_g_[i] * dt;
            h[i] += sv_h_[i] * dt;
        }
        return;
    }
    std::size_t e = 0;
    while (e + 1 < last && year >= epochs_[e + 1]) ++e;
    const double f = (year - epochs_[e]) / (epochs_[e + 1] - epochs_[e]);
    g.resize(g_[e].size());
    h.resize(h_[e].size());
    for (std::size_t i = 0; i < g.size(); ++i) {
        g[i] = g_[e][i] + f * (g_[e + 1][i] - g_[e][i]);
        h[i] = h_[e][i] + f * (h_[e + 1][i] - h_[e][i]);
    }
}

double Igrf::total_nt(double lat, double lon, double year) const {
    std::vector<double> g, h;
    at(year, g, h);

    constexpr double ea = 6378.137, eb = 6356.7523142, ref = 6371.2;
    double sl, cl;
    sincos_det(lat * deg, sl, cl);
    const double x = ea * ea * cl, z = eb * eb * sl;
    const double q = std::sqrt(ea * ea * cl * cl + eb * eb * sl * sl);
    const double px = x / q, pz = z / q;            // the point's distance from the axis and the equator plane
    const double r = std::sqrt(px * px + pz * pz);
    const double ct = pz / r;                       // cosine of the geocentric colatitude
    double st = px / r;
    if (st < 1e-12) st = 1e-12;

    const int n_max = nmax_;
    std::vector<double> p(g.size(), 0.0), dp(g.size(), 0.0);
    p[0] = 1.0;
    for (int n = 1; n <= n_max; ++n) {
        for (int m = 0; m <= n; ++m) {
            const auto k = static_cast<std::size_t>(index(n, m));
            if (n == m) {
                const auto j = static_cast<std::size_t>(index(n - 1, n - 1));
                const double s = n == 1 ? 1.0 : std::sqrt(1.0 - 1.0 / (2.0 * n));
                p[k] = s * st * p[j];
                dp[k] = s * (ct * p[j] + st * dp[j]);
            } else {
                const auto i1 = static_cast<std::size_t>(index(n - 1, m));
                const double e1 = std::sqrt(static_cast<double>(n * n - m * m));
                const double e2 = n - 2 >= m ? std::sqrt(static_cast<double>((n - 1) * (n - 1) - m * m)) : 0.0;
                const double p2 = n - 2 >= m ? p[static_cast<std::size_t>(index(n - 2, m))] : 0.0;
                const double dp2 = n - 2 >= m ? dp[static_cast<std::size_t>(index(n - 2, m))] : 0.0;
                p[k] = ((2.0 * n - 1.0) * ct * p[i1] - e2 * p2) / e1;
                dp[k] = ((2.0 * n - 1.0) * (ct * dp[i1] - st * p[i1]) - e2 * dp2) / e1;
            }
        }
    }

    double br = 0.0, bt = 0.0, bp = 0.0;
    double ratio = ref / r;
    double power = ratio * ratio;   // (a/r)^(n+2) at n = 0
    for (int n = 1; n <= n_max; ++n) {
        power *= ratio;
        for (int m = 0; m <= n; ++m) {
            const auto k = static_cast<std::size_t>(index(n, m));
            double sm, cm;
            sincos_det(m * lon * deg, sm, cm);
            const double a = g[k] * cm + h[k] * sm;
            br += (n + 1) * power * a * p[k];
            bt -= power * a * dp[k];
            bp += power * m * (g[k] * sm - h[k] * cm) * p[k] / st;
        }
    }
    return std::sqrt(br * br + bt * bt + bp * bp);
}

const Igrf& igrf14() {
    static const Igrf model(igrf14_table);
    return model;
}

double decimal_year(std::int64_t t) {
    const Civil c = civil_from_unix(t);
    const std::int64_t start = unix_from_civil({c.year, 1, 1, 0, 0, 0});
    const std::int64_t next = unix_from_civil({c.year + 1, 1, 1, 0, 0, 0});
    return c.year + static_cast<double>(t - start) / static_cast<double>(next - start);
}

}  // namespace cruise
