/*
 * Checks grvanm, which copies each record's total gravity into mv[3] and writes its anomaly to
 * mv[4], and its cleaning of timed sequences. Worked figures pin the Eotvos correction, the grs67
 * value and the anomaly, which is a hundred times total plus Eotvos minus grs67, truncated toward
 * zero. The cleaning cases pass one mrgcom and one grav_cleaning through every step, because each
 * call is judged against state the earlier calls left behind. Each case then checks which
 * anomalies were removed, the removal counters and whether the rapid-Eotvos line was printed. A
 * speed that is not a number must remove nothing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "grvanm.h"
#include "merge_fixture.h"

namespace {

// Base time of every sequence: each step's time is this plus its offset, and the rapid-Eotvos line
// must print t0 + 60.
constexpr std::int32_t t0 = 978307200;

// First case traced: 7.50271 × 10 × sin 90 + 0.00414931 × 100 = 75.442, then 978000 + 75.442 −
// 978031.875 = 43.567, and a hundred times that, 4356.7, truncates to 4356.
TEST(Grvanm, WorkedFigures) {
    struct Case { float lat, crs, spd; std::int32_t igvval; float etvos, grs67; std::int32_t anomaly; };
    const Case cases[] = {
        {0.0f, 90.0f, 10.0f, 978000, 75.442f, 978031.875f, 4356},
        {45.0f, 0.0f, 10.0f, 980600, 0.41493f, 980619.0f, -1858},   // -1858.507 toward zero
    };
    for (const auto& c : cases) {
        mrgcom m;
        m.xlat = c.lat;
        m.crs = c.crs;
        m.spd = c.spd;
        m.igvval = c.igvval;
        m.mrgtim = t0;
        // Fresh cleaning state, so a single first call leaves exactly one reset counted and writes
        // nothing to the stream.
        grav_cleaning g;
        std::int32_t mv[5] = {};
        captured_stream out;
        grvanm(m, g, mv, out.get());
        EXPECT_NEAR(eotvos(c.lat, c.crs, c.spd), c.etvos, 1e-3f) << c.lat;
        EXPECT_EQ(grs67(c.lat), c.grs67) << c.lat;   // bit for bit
        EXPECT_EQ(mv[3], c.igvval);
        EXPECT_EQ(mv[4], c.anomaly) << c.lat;
        EXPECT_EQ(g.iresetgrav, 1);
        EXPECT_EQ(out.text(), "");
    }
}

// One gravity value of a sequence: its time, total gravity, course, speed,
// manual flag; and what the cleaning must make of it.
struct grav_step {
    std::int32_t dt;          // seconds after t0
    std::int32_t igvval;
    float crs, spd;
    std::int32_t igvflg;
    bool kept;                // anomaly still present
};

// Expected counters, in the order they are checked against iresetgrav, irmflag, irmgtot, irmetvos
// and irmspd.
struct counts { std::int32_t reset, flag, gtot, etvos, spd; };

// The limits go into mrgcom as dgmax, demax, spdmin and ignflg; rapid_line says whether the very
// rapidly changing eotvos line must appear in the output.
struct CleaningCase {
    const char* what;
    float dgmax, demax, spdmin;
    std::int32_t ignflg;
    std::vector<grav_step> steps;
    counts want;
    bool rapid_line;
};

// Latitude 0 throughout, so the Eotvos correction is 7.50271 V sin(course) + 0.00414931 V^2.
const CleaningCase cleaning_cases[] = {
    {"steady", 10.0f, 1000.0f, 0.0f, 0,
     {{0, 978000, 0, 0, 0, true}, {60, 978001, 0, 0, 0, true}}, {1, 0, 0, 0, 0}, false},
    {"flagged value removed", 10.0f, 1000.0f, 0.0f, 0,
     {{0, 978000, 0, 0, 0, true}, {60, 978000, 0, 0, 1, false}}, {1, 1, 0, 0, 0}, false},
    {"flag ignored with IGNFLAGS on", 10.0f, 1000.0f, 0.0f, 1,
     {{0, 978000, 0, 0, 0, true}, {60, 978000, 0, 0, 1, true}}, {1, 0, 0, 0, 0}, false},
    {"flag on the first value: no comparison yet", 10.0f, 1000.0f, 0.0f, 0,
     {{0, 978000, 0, 0, 1, true}}, {1, 0, 0, 0, 0}, false},
    {"total gravity jump", 10.0f, 1000.0f, 0.0f, 0,
     {{0, 978000, 0, 0, 0, true}, {60, 978011, 0, 0, 0, false}, {120, 978011, 0, 0, 0, true}},
     {1, 0, 1, 0, 0}, false},
    {"flagged and jumping counts under the flag only", 10.0f, 1000.0f, 0.0f, 0,
     {{0, 978000, 0, 0, 0, true}, {60, 978020, 0, 0, 1, false}}, {1, 1, 0, 0, 0}, false},
    {"combined: 6 mGal with a 600 mGal Eotvos step", 10.0f, 1000.0f, 0.0f, 0,
     {{0, 978000, 90, 0, 0, true}, {60, 978006, 90, 77.0f, 0, false}}, {1, 0, 1, 0, 0}, false},
    {"Eotvos step alone", 10.0f, 100.0f, 0.0f, 0,
     {{0, 978000, 90, 0, 0, true}, {60, 978000, 90, 20.0f, 0, false}}, {1, 0, 0, 1, 0}, false},
    {"Eotvos step above five times DEMAX prints", 10.0f, 20.0f, 0.0f, 0,
     {{0, 978000, 90, 0, 0, true}, {60, 978000, 90, 20.0f, 0, false}}, {1, 0, 0, 1, 0}, true},
    {"rapid Eotvos step on a removed value prints nothing", 10.0f, 20.0f, 0.0f, 0,
     {{0, 978000, 90, 0, 0, true}, {60, 978000, 90, 20.0f, 1, false}}, {1, 1, 0, 0, 0}, false},
    {"61 s gap: not compared, but the base moves on", 10.0f, 1000.0f, 0.0f, 0,
     {{0, 978000, 0, 0, 0, true}, {61, 978050, 0, 0, 1, true}, {121, 978050, 0, 0, 0, true},
      {181, 978070, 0, 0, 0, false}},
     {1, 0, 1, 0, 0}, false},
    {"60 s apart is compared", 10.0f, 1000.0f, 0.0f, 0,
     {{0, 978000, 0, 0, 0, true}, {60, 978050, 0, 0, 0, false}}, {1, 0, 1, 0, 0}, false},
    {"too slow, the first value included", 10.0f, 1000.0f, 5.0f, 0,
     {{0, 978000, 0, 0, 0, false}, {60, 978000, 0, 4.9f, 0, false}, {120, 978000, 0, 5.0f, 0, true}},
     {1, 0, 0, 0, 2}, false},
    {"too slow and jumping counts as a jump", 10.0f, 1000.0f, 5.0f, 0,
     {{0, 978000, 0, 6.0f, 0, true}, {60, 978020, 0, 1.0f, 0, false}}, {1, 0, 1, 0, 0}, false},
};

TEST(Grvanm, CleaningCountsUnderTheFirstTestThatRemoves) {
    for (const auto& c : cleaning_cases) {
        mrgcom m;
        m.dgmax = c.dgmax;
        m.demax = c.demax;
        m.spdmin = c.spdmin;
        m.ignflg = c.ignflg;
        grav_cleaning g;
        captured_stream out;
        // One mrgcom, state and stream serve all steps, so each value is compared with what the
        // calls before it left; every case ends with one reset.
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const auto& s = c.steps[i];
            m.mrgtim = t0 + s.dt;
            m.igvval = s.igvval;
            m.crs = s.crs;
            m.spd = s.spd;
            // spdavg is given the step's speed as well, so both speed fields carry the same value.
            m.spdavg = s.spd;
            m.igvflg = s.igvflg;
            // Zeroed for each step, so an anomaly left over from the step before can't pass as
            // kept.
            std::int32_t mv[5] = {};
            grvanm(m, g, mv, out.get());
            EXPECT_EQ(mv[3], s.igvval) << c.what << ", value " << i;   // total gravity always kept
            // An anomaly equal to missing_value means the cleaning removed it.
            EXPECT_EQ(mv[4] != missing_value, s.kept) << c.what << ", value " << i;
        }
        EXPECT_EQ(g.iresetgrav, c.want.reset) << c.what;
        EXPECT_EQ(g.irmflag, c.want.flag) << c.what;
        EXPECT_EQ(g.irmgtot, c.want.gtot) << c.what;
        EXPECT_EQ(g.irmetvos, c.want.etvos) << c.what;
        EXPECT_EQ(g.irmspd, c.want.spd) << c.what;
        const std::string text = out.text();
        EXPECT_EQ(text.find(" very rapidly changing eotvos\n") != std::string::npos, c.rapid_line)
            << c.what << ": " << text;
        if (c.rapid_line) {
            // time, the new and the old correction, then the text
            int t = 0;
            double e = 0, eold = 0;
            // The line starts with three numbers: the time, the new correction and the old one.
            ASSERT_EQ(std::sscanf(text.c_str(), "%d %lf %lf", &t, &e, &eold), 3) << text;
            EXPECT_EQ(t, t0 + 60);
            EXPECT_NEAR(e, 151.7139, 1e-3);   // (7.50271 + 0.00414931 * 20) * 20
            EXPECT_EQ(eold, 0.0);
        }
    }
}

TEST(Grvanm, NotANumberRemovesNothing) {
    // Comparisons with a value that is not a number are false: nothing is
    // removed by the jump tests, and the anomaly has no integer: it is missing.
    mrgcom m;
    // The first call sets only time and total gravity; the second repeats the same total 60 s
    // later with a speed that is not a number.
    m.mrgtim = t0;
    m.igvval = 978000;
    grav_cleaning g;
    captured_stream out;
    std::int32_t mv[5] = {};
    grvanm(m, g, mv, out.get());
    m.mrgtim = t0 + 60;
    m.spd = std::numeric_limits<float>::quiet_NaN();
    grvanm(m, g, mv, out.get());
    EXPECT_EQ(mv[3], 978000);
    EXPECT_EQ(mv[4], missing_value);
    EXPECT_EQ(g.irmgtot + g.irmetvos + g.irmspd + g.irmflag, 0);
}

} // namespace
