// magsyn: spherical-harmonic synthesis of the main field and its yearly rate.
// Reads one model's coefficients (Schmidt quasi-normalised, nT, in card
// order: g(n,0), then g(n,m), h(n,m) for m = 1..n); writes xyzval: X north,
// Y east, Z down and their rates, in the geodetic frame unless the input was
// geocentric.
//
// Geodetic to geocentric on the ellipsoid with semi-axes 6378.160 and
// 6356.775 km (stored squared, in single precision): the colatitude is
// rotated by the angle whose cosine and sine are cosd, sind, and the
// components are rotated back by the same angle at the end.
//
// Legendre functions P(n,m)(cos t) and dP/dt share the packed index
// k = n(n+1)/2 + m + 1. The sectoral terms come from the diagonal,
//   P(n,n) = sqrt(1 - 1/(2n)) sin t P(n-1,n-1),
// the others from the two below them,
//   P(n,m) = [(2n-1) cos t P(n-1,m) - sqrt((n-1)^2 - m^2) P(n-2,m)] / sqrt(n^2 - m^2),
// and the derivatives by differentiating the same relations. The field is
// X = sum (r'/r)^(n+2) W dP/dt, Y = sum (r'/r)^(n+2) (g sin m phi - h cos m phi) m P / sin t,
// Z = -sum (n+1)(r'/r)^(n+2) W P, with W = g cos m phi + h sin m phi, r' = 6371.2 km.
// Coefficients at the date: g + gdot dt + gddot dt^2, each term only up to
// its own highest degree. On the polar axis (sin t = 0) m P / sin t is
// replaced by dP/dt cos t, its limit, which keeps Y finite.
//
// Every real is single precision and each statement keeps the order of its
// formula: the merge file's anomalies depend on these bits.
#include "geomag.h"

#include <cfloat>
#include <math.h>

static_assert(FLT_EVAL_METHOD == 0, "every float operation must round to float");

float xyzval[6] = {};

namespace {
constexpr std::int32_t maxpq = (maxdo + 1) * (maxdo + 2) / 2;
}

void magsyn(std::int32_t icoord, float date, float epoch, float alt, float colat, float elong,
            const float* gh, const float* sv, const float* ac,
            std::int32_t nmax, std::int32_t nsv, std::int32_t nac) {
    // Index 0 unused: k, l and m count from 1 as in the packed layout.
    float p[maxpq + 1];
    float q[maxpq + 1];
    float cosl[maxdo + 1];
    float sinl[maxdo + 1];

    const float dtr = 3.1415927f / 180.0f;
    const float dt = date - epoch;
    const float theta = colat * dtr;
    const float phi = elong * dtr;

    float ct = cosf(theta);
    float st = sinf(theta);
    cosl[1] = cosf(phi);
    sinl[1] = sinf(phi);
    for (float& v : xyzval) v = 0.0f;
    float cosd = 1.0f;
    float sind = 0.0f;
    float r = alt;

    if (icoord != 2) {
        const float a2 = 40680924.0f;
        const float b2 = 40408584.0f;
        const float t1 = a2 * (st * st);
        const float t2 = b2 * (ct * ct);
        const float t3 = t1 + t2;
        const float rho = sqrtf(t3);
        r = sqrtf(alt * (alt + 2.0f * rho) + (a2 * t1 + b2 * t2) / t3);
        cosd = (alt + rho) / r;
        sind = ((a2 - b2) / rho) * ct * st / r;
        const float oldct = ct;
        ct = ct * cosd - st * sind;
        st = st * cosd + oldct * sind;
    }

    const float ratio = 6371.2f / r;
    float rr = ratio * ratio;

    p[1] = 1.0f;
    q[1] = 0.0f;
    p[3] = st;
    q[3] = ct;

    float x = 0.0f, y = 0.0f, z = 0.0f;
    float xd = 0.0f, yd = 0.0f, zd = 0.0f;
    std::int32_t n = 0;
    std::int32_t m = 1;
    std::int32_t l = 1;
    const std::int32_t npq = (nmax + 1) * (nmax + 2) / 2;
    for (std::int32_t k = 2; k <= npq; ++k) {
        if (n < m) {
            m = 0;
            n = n + 1;
            rr = rr * ratio;
        }
        if (m == n) {
            if (k != 3) {
                const float s = sqrtf(1.0f - 0.5f / static_cast<float>(m));
                const std::int32_t j = k - n - 1;
                p[k] = s * st * p[j];
                q[k] = s * (st * q[j] + ct * p[j]);
                cosl[m] = cosl[m - 1] * cosl[1] - sinl[m - 1] * sinl[1];
                sinl[m] = sinl[m - 1] * cosl[1] + cosl[m - 1] * sinl[1];
            }
        } else {
            const float e1 = sqrtf(static_cast<float>(n * n - m * m));
            const float e2 = sqrtf(static_cast<float>((n - 1) * (n - 1) - m * m)) / e1;
            const float e3 = static_cast<float>(2 * n - 1) / e1;
            const std::int32_t i = k - n;
            const std::int32_t j = i - n + 1;
            p[k] = e3 * ct * p[i] - e2 * p[j];
            q[k] = e3 * (ct * q[i] - st * p[i]) - e2 * q[j];
        }

        float g = gh[l - 1] * rr;
        if (n <= nsv) g = g + sv[l - 1] * dt * rr;
        if (n <= nac) g = g + ac[l - 1] * dt * dt * rr;
        float gd = 0.0f;
        if (n <= nsv) gd = sv[l - 1] * rr;
        if (n <= nac) gd = gd + ac[l - 1] * 2.0f * dt * rr;
        const float fn1 = static_cast<float>(n + 1);

        if (m == 0) {
            x = x + g * q[k];
            xd = xd + gd * q[k];
            z = z - fn1 * g * p[k];
            zd = zd - fn1 * gd * p[k];
            l = l + 1;
        } else {
            float h = gh[l] * rr;
            if (n <= nsv) h = h + sv[l] * dt * rr;
            if (n <= nac) h = h + ac[l] * dt * dt * rr;
            float hd = 0.0f;
            if (n <= nsv) hd = sv[l] * rr;
            if (n <= nac) hd = hd + ac[l] * 2.0f * dt * rr;
            const float w = g * cosl[m] + h * sinl[m];
            const float wd = gd * cosl[m] + hd * sinl[m];
            x = x + w * q[k];
            xd = xd + wd * q[k];
            z = z - fn1 * w * p[k];
            zd = zd - fn1 * wd * p[k];
            if (st == 0.0f) {
                y = y + (g * sinl[m] - h * cosl[m]) * q[k] * ct;
                yd = yd + (gd * sinl[m] - hd * cosl[m]) * q[k] * ct;
            } else {
                const float fm = static_cast<float>(m);
                y = y + (g * sinl[m] - h * cosl[m]) * fm * p[k] / st;
                yd = yd + (gd * sinl[m] - hd * cosl[m]) * fm * p[k] / st;
            }
            l = l + 2;
        }
        m = m + 1;
    }

    const float oldx = x;
    x = x * cosd + z * sind;
    z = z * cosd - oldx * sind;
    const float oldxd = xd;
    xd = xd * cosd + zd * sind;
    zd = zd * cosd - oldxd * sind;

    xyzval[0] = x;
    xyzval[1] = y;
    xyzval[2] = z;
    xyzval[3] = xd;
    xyzval[4] = yd;
    xyzval[5] = zd;
}
