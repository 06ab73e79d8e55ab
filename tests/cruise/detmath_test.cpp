// The generator's own sine, cosine and bearing agree with the C library to
// within rounding in every quadrant and for the large phases of a months-long
// cruise; they exist only to make the bytes independent of that library.
#include <gtest/gtest.h>

#include <cmath>

#include "detmath.h"

namespace {

TEST(Detmath, SineAndCosineMatchTheLibrary) {
    const double angles[] = {0.0,  1e-9, 0.5,   M_PI / 4, M_PI / 2, 2.0,     M_PI,  4.0,
                             5.5,  -0.7, -3.0,  -M_PI / 2, 100.0,   12345.6, -9876.5,
                             2.0 * M_PI * 7776000.0 / 7.3};   // a swell phase 90 days in
    for (const double a : angles) {
        double s, c;
        cruise::sincos_det(a, s, c);
        EXPECT_NEAR(s, std::sin(a), 1e-12) << a;
        EXPECT_NEAR(c, std::cos(a), 1e-12) << a;
    }
}

TEST(Detmath, BearingOfEveryCompassPoint) {
    struct Case { double east, north, want; };
    const Case cases[] = {
        {0, 1, 0},     {1, 1, 45},    {1, 0, 90},  {1, -1, 135}, {0, -1, 180},
        {-1, -1, 225}, {-1, 0, 270},  {-1, 1, 315}, {0, 0, 0},    // no wind blows from nowhere
        {1, 2, 26.565051177077990}, {-2, -1, 243.43494882292202}, {1e-9, 1, 5.7295779513e-08},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(cruise::bearing_det(c.east, c.north), c.want, 1e-9) << c.east << " " << c.north;
    for (double a = -1.0; a <= 1.0; a += 0.125)
        EXPECT_NEAR(cruise::atan_det(std::tan(a)), a, 1e-14) << a;
}

}  // namespace
