// The true wind and the angle helper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "true_wind.h"

namespace {

// Formats one value with a printf format into a 64-byte buffer, so the test compares the text a
// report would print and not the raw double; a last-bit difference then shows only if it changes a
// printed digit.
std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

struct WindCase {
    const char* what;
    double rel_speed, rel_dir, ship_speed, heading;
    const char* speed;   // as printed with %5.2f
    // Where dir is null, the speed is zero and only the 0 to 360 range check applies to the
    // direction.
    const char* dir;     // as printed with %5.1f; null where it is not defined
};

// The cases cover a worked line, zero vectors, a relative wind that cancels the ship's motion, and
// angle sums above 360. For example, heading 270 plus relative 180 sums to 450, and the expected
// direction is 90.0.
const WindCase wind_cases[] = {
    {"worked line: WS 12.5, WD 30, SP 10 kn, GY 90", 12.5, 30.0, 10.0 * 0.5144, 90.0, " 8.45", "137.7"},
    {"ship stopped", 10.0, 90.0, 0.0, 0.0, "10.00", " 90.0"},
    {"no wind, ship stopped: the zero vector", 0.0, 0.0, 0.0, 0.0, " 0.00", "  0.0"},
    {"zero vector at any angle", 0.0, 123.0, 0.0, 45.0, " 0.00", "  0.0"},
    {"the ship's own wind is taken out", 5.144, 0.0, 10.0 * 0.5144, 0.0, " 0.00", nullptr},
    {"theta 450 is used unreduced", 10.0, 180.0, 0.0, 270.0, "10.00", " 90.0"},
    {"theta 700", 10.0, 350.0, 0.0, 350.0, "10.00", "340.0"},
    {"calm sea, moving ship: wind from astern", 0.0, 0.0, 5.0, 0.0, " 5.00", "180.0"},
    {"west quadrant stays positive", 10.0, 270.0, 0.0, 0.0, "10.00", "270.0"},
    {"headwind from the ship's motion only", 5.0, 0.0, 5.0, 90.0, " 0.00", nullptr},
    {"true wind abeam", 5.0 * std::sqrt(2.0), 45.0, 5.0, 0.0, " 5.00", " 90.0"},
};

TEST(SorvaneTrueWind, PrintedSpeedAndDirection) {
    for (const auto& c : wind_cases) {
        // Both outputs start at -1, so a call that never writes dir fails the range check even in
        // the cases where dir is null.
        double speed = -1.0;
        double dir = -1.0;
        true_wind(c.rel_speed, c.rel_dir, c.ship_speed, c.heading, &speed, &dir);
        EXPECT_EQ(printed("%5.2f", speed), c.speed) << c.what;
        if (c.dir != nullptr) {
            EXPECT_EQ(printed("%5.1f", dir), c.dir) << c.what;
        }
        EXPECT_GE(dir, 0.0) << c.what;
        // The 1e-9 margin lets through a direction that comes out at exactly 360.
        EXPECT_LT(dir, 360.0 + 1e-9) << c.what;
    }
}

// atan3 must turn each negative atan2 result into one in [0, 2π). For (-1, 0), -π/2 plus two_pi
// gives about 4.712. Both signed zeros must give 0, not 2π.
TEST(SorvaneAtan3, QuadrantsInZeroToTwoPi) {
    // Exact: 2 pi is 2 x 3.141592654 here, added to atan2's negative half.
    const double two_pi = 2.0 * 3.141592654;
    struct Case {
        double y, x, want;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0},
        {-0.0, 0.0, 0.0},
        {0.0, 1.0, 0.0},
        {1.0, 0.0, std::atan2(1.0, 0.0)},
        {0.0, -1.0, std::atan2(0.0, -1.0)},
        {-1.0, 0.0, std::atan2(-1.0, 0.0) + two_pi},
        {-1.0, -1.0, std::atan2(-1.0, -1.0) + two_pi},
        {1.0, 1.0, std::atan2(1.0, 1.0)},
    };
    for (const auto& c : cases) {
        const double got = atan3(c.y, c.x);
        // EXPECT_EQ on doubles asks for the very same sum that atan3 forms, not just a close one.
        EXPECT_EQ(got, c.want) << "atan3(" << c.y << ", " << c.x << ")";
        EXPECT_GE(got, 0.0);
    }
}

} // namespace
