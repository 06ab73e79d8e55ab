// Sine, cosine and arctangent built from + - * / alone, so that a cruise
// regenerated with another C library comes out with the same bytes: a libm
// result one unit off in its last bit, summed over a month of one-second dead
// reckoning, would move a stored position by one 0.0001-minute step.
// Sine and cosine reduce by quarter turns (a two-part pi/2, Cody and Waite)
// and sum their Taylor series to the 17th power on |r| <= pi/4; arctangent
// reduces to |t| <= tan(pi/8) and sums its series to the 41st power.
#pragma once

#include <cmath>

namespace cruise {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double deg = pi / 180.0;

namespace detail {

inline double sin_series(double r) {
    const double r2 = r * r;
    double term = r;
    double sum = r;
    for (int k = 1; k <= 8; ++k) {
        term = -term * r2 / static_cast<double>((2 * k) * (2 * k + 1));
        sum = sum + term;
    }
    return sum;
}

inline double cos_series(double r) {
    const double r2 = r * r;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 8; ++k) {
        term = -term * r2 / static_cast<double>((2 * k - 1) * (2 * k));
        sum = sum + term;
    }
    return sum;
}

// The quarter turn in two parts: the first has its low bits clear, so k * part1
// is exact for every k this program meets.
inline constexpr double half_pi_1 = 1.5707963267341256e+00;
inline constexpr double half_pi_2 = 6.0771005065061922e-11;

inline double atan_series(double t) {
    const double t2 = t * t;
    double power = t;
    double sum = t;
    for (int k = 1; k <= 20; ++k) {
        power = -power * t2;
        sum = sum + power / static_cast<double>(2 * k + 1);
    }
    return sum;
}

}  // namespace detail

// Sine and cosine of an angle in radians.
inline void sincos_det(double x, double& s, double& c) {
    const double k = std::floor(x / (pi / 2.0) + 0.5);
    const double r = (x - k * detail::half_pi_1) - k * detail::half_pi_2;
    const double sr = detail::sin_series(r);
    const double cr = detail::cos_series(r);
    const long long q = static_cast<long long>(k);
    switch (((q % 4) + 4) % 4) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
    }
}

inline double sin_det(double x) { double s, c; sincos_det(x, s, c); return s; }
inline double cos_det(double x) { double s, c; sincos_det(x, s, c); return c; }
inline double sind(double degrees) { return sin_det(degrees * deg); }
inline double cosd(double degrees) { return cos_det(degrees * deg); }

// Arctangent of t in radians.
inline double atan_det(double t) {
    if (t < 0.0) return -atan_det(-t);
    if (t > 1.0) return pi / 2.0 - atan_det(1.0 / t);
    constexpr double tan_pi_8 = 0.41421356237309503;
    if (t > tan_pi_8) return pi / 4.0 + detail::atan_series((t - 1.0) / (t + 1.0));
    return detail::atan_series(t);
}

// Direction of the vector (east, north) in degrees clockwise from north, 0..360.
inline double bearing_det(double east, double north) {
    if (east == 0.0 && north == 0.0) return 0.0;
    double a;
    if (std::fabs(north) >= std::fabs(east)) {
        a = atan_det(east / north) / deg;          // -45..45 from the north axis
        if (north < 0.0) a += 180.0;
    } else {
        a = 90.0 - atan_det(north / east) / deg;   // measured from the east axis
        if (east < 0.0) a += 180.0;
    }
    if (a < 0.0) a += 360.0;
    if (a >= 360.0) a -= 360.0;
    return a;
}

}  // namespace cruise
