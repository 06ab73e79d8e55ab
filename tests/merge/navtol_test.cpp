#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fcntl.h>

#include "merge_fixture.h"
#include "navtol.h"
#include "run_program.h"
#include "stop.h"

namespace {

constexpr std::int32_t t0 = 978307200;   // 2001-01-01 00:00:00

// A navigation reader over a file of fixes, printing into a captured stream.
struct nav_run {
    TempDir dir;
    RecordFile nav;
    mrgcom m;
    captured_stream out;
    std::int32_t ieof = 0;

    explicit nav_run(const std::vector<nav_fix>& fixes, const std::string& extra = "") {
        write_bytes(dir.file("nav"), nav_bytes(fixes) + extra);
        EXPECT_TRUE(nav.open(dir.file("nav"), O_RDONLY, records::nav_reclen));
    }
    void first() {
        m.lbegin = 1;
        navtol(m, nav, ieof, out.get());
        m.lbegin = 0;
    }
    void next(std::int32_t nxttim = time_exhausted) {
        m.nxttim = nxttim;
        navtol(m, nav, ieof, out.get());
    }
};

TEST(Delon, OneWrapIntoHalfCircle) {
    struct Case { float d, want; };
    const Case cases[] = {
        {190.0f, -170.0f}, {-190.0f, 170.0f}, {180.0f, 180.0f}, {-180.0f, -180.0f},
        {10.0f, 10.0f},
        {540.0f, 180.0f},     // one wrap only
        {-359.8f, 0.2f},
    };
    for (const auto& c : cases) EXPECT_NEAR(delon(c.d), c.want, 1e-4f) << c.d;
}

TEST(Comdi, DisplacementAndTheHundredMileLimit) {
    struct Case { float lat1, lon1, lat2, lon2, diste, distn, dist; };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 60.0f, 60.0f},
        {0.0f, 0.0f, 0.0f, 1.0f, 60.0f, 0.0f, 60.0f},
        {60.0f, 0.0f, 60.0f, 1.0f, 30.0f, 0.0f, 30.0f},     // cos 60 = 0.5
        {0.0f, 179.5f, 0.0f, -179.5f, 60.0f, 0.0f, 60.0f},  // across the date line the short way
        {0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 120.0f, 0.0f},       // 120 nm: not believed
        {0.0f, 0.0f, 1.0f, 1.5f, 89.99657f, 60.0f, 0.0f},   // 108 nm: course kept, distance 0
    };
    for (const auto& c : cases) {
        float e = 0.0f, n = 0.0f, d = 0.0f;
        comdi(c.lat1, c.lon1, c.lat2, c.lon2, e, n, d);
        EXPECT_NEAR(e, c.diste, 2e-3f) << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2;
        EXPECT_NEAR(n, c.distn, 2e-3f) << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2;
        EXPECT_NEAR(d, c.dist, 2e-3f) << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2;
    }
}

TEST(Navtol, CourseInEveryQuadrantAndSpeed) {
    // From 0 N 20 E (5400, 1200 minutes), a second fix one minute away, 60 s later.
    struct Case { const char* what; std::int32_t dlat, dlon; float crs, spd; };
    const Case cases[] = {
        {"north", 1, 0, 0.0f, 60.0f},
        {"east", 0, 1, 90.0f, 60.0f},
        {"south", -1, 0, 180.0f, 60.0f},
        {"west", 0, -1, 270.0f, 60.0f},
        {"still", 0, 0, 0.0f, 0.0f},
        {"north-east", 1, 1, 45.0f, 84.8528f},
        {"south-west", -1, -1, 225.0f, 84.8528f},
        {"north-west", 1, -1, 315.0f, 84.8528f},
        {"two degrees north", 120, 0, 0.0f, 0.0f},   // over 100 nm: speed 0
    };
    for (const auto& c : cases) {
        nav_run r({fix_at(t0, 5400, 0, 1200, 0), fix_at(t0 + 60, 5400 + c.dlat, 0, 1200 + c.dlon, 0)});
        r.first();
        EXPECT_EQ(r.m.crs, 0.0f);
        EXPECT_EQ(r.m.spd, 0.0f);
        r.next();
        EXPECT_EQ(r.ieof, 0) << c.what;
        EXPECT_EQ(r.m.mrgtim, t0 + 60) << c.what;
        EXPECT_NEAR(r.m.crs, c.crs, 2e-2f) << c.what;   // minutes to degrees in float
        EXPECT_NEAR(r.m.spd, c.spd, 2e-2f) << c.what;
        EXPECT_EQ(r.m.spdavg, r.m.spd) << c.what;   // a window of one segment
    }
}

TEST(Navtol, InterpolatesAcrossTheZeroMeridian) {
    // 359.9 E and 0.1 E: the segment runs 12 minutes east, not 21588 west.
    nav_run r({fix_at(t0, 5400, 0, 21594, 0), fix_at(t0 + 120, 5400, 0, 6, 0)});
    r.first();
    EXPECT_NEAR(r.m.xlon, -0.1f, 1e-5f);
    r.next(t0 + 60);
    EXPECT_EQ(r.m.mrgtim, t0 + 60);
    EXPECT_EQ(r.m.nlonmn, 0);
    EXPECT_EQ(r.m.nlonpm, 0);
    EXPECT_EQ(r.m.xlon, 0.0f);
    EXPECT_NEAR(r.m.crs, 90.0f, 1e-3f);
    r.next(t0 + 90);   // three quarters: 3 minutes east of Greenwich
    EXPECT_EQ(r.m.nlonmn, 3);
    EXPECT_EQ(r.m.nlonpm, 0);
    r.next();           // the end fix itself, its own stored values
    EXPECT_EQ(r.m.mrgtim, t0 + 120);
    EXPECT_EQ(r.m.nlonmn, 6);
    EXPECT_NEAR(r.m.xlon, 0.1f, 1e-5f);
}

TEST(Navtol, InterpolatedPositionInTheFileEncoding) {
    nav_run r({fix_at(t0, 5430, 0, 100, 0), fix_at(t0 + 400, 5431, 0, 101, 0)});
    r.first();
    r.next(t0 + 100);   // a quarter of the way: 5430.25 minutes
    EXPECT_EQ(r.m.nlatmn, 5430);
    EXPECT_EQ(r.m.nlatpm, 2500);
    EXPECT_EQ(r.m.nlonmn, 100);
    EXPECT_EQ(r.m.nlonpm, 2500);
    EXPECT_NEAR(r.m.xlat, 5430.25f / 60.0f - 90.0f, 1e-5f);
    r.next(t0 + 300);
    EXPECT_EQ(r.m.nlatpm, 7500);
    r.next(t0 + 400);   // a series value at the fix's time: the fix
    EXPECT_EQ(r.m.mrgtim, t0 + 400);
    EXPECT_EQ(r.m.nlatmn, 5431);
    EXPECT_EQ(r.m.nlatpm, 0);
}

TEST(Navtol, SkipsHeadersRepeatedAndEarlierFixes) {
    nav_run r({header_record(), header_record(), fix_at(t0, 5400, 0, 0, 0), header_record(),
               fix_at(t0, 5401, 0, 0, 0),             // same time: skipped silently
               fix_at(t0 - 60, 5402, 0, 0, 0),        // earlier: skipped with a warning
               fix_at(t0 + 60, 5403, 0, 0, 0)});
    r.first();
    EXPECT_EQ(r.m.mrgtim, t0);
    EXPECT_EQ(r.m.nlatmn, 5400);
    r.next();
    EXPECT_EQ(r.m.mrgtim, t0 + 60);
    EXPECT_EQ(r.m.nlatmn, 5403);
    EXPECT_EQ(r.out.text(),
              "$$ NAV  FILE TIME ERROR\n"
              "   010101 0000:00    978307200\n"
              "   001231 2359:00    978307140\n"
              "\n");
    r.next();
    EXPECT_EQ(r.ieof, 1);
    EXPECT_NE(r.out.text().find("merge complete\n"), std::string::npos);
}

TEST(Navtol, BeginAndEndTimes) {
    const std::vector<nav_fix> fixes = {fix_at(t0, 5400, 0, 0, 0), fix_at(t0 + 60, 5401, 0, 0, 0),
                                        fix_at(t0 + 120, 5402, 0, 0, 0)};
    {
        // The first fix at or after the begin time, even when past the end time;
        // the next call then ends the merge.
        nav_run r(fixes);
        r.m.ibgtim = t0 + 30;
        r.m.iedtim = t0 + 30;
        r.first();
        EXPECT_EQ(r.m.mrgtim, t0 + 60);
        r.next();
        EXPECT_EQ(r.ieof, 1);
        EXPECT_EQ(r.out.text(), "merge complete\n");
    }
    {
        // A series time between fixes but past the end time ends the merge too.
        nav_run r(fixes);
        r.m.iedtim = t0 + 30;
        r.first();
        r.next(t0 + 40);
        EXPECT_EQ(r.ieof, 1);
    }
    {
        nav_run r(fixes);
        r.m.ibgtim = t0 + 121;
        EXPECT_THROW(r.first(), Stop);
        EXPECT_EQ(r.out.text(), "STOP - begin date/time not found in nav file\n");
    }
}

// records::end_of_time (2037-01-01) is the pending time of an exhausted series, not a
// series time: with nothing pending the next record is the next fix, and past
// the end time the merge ends. A record at that time again and again would
// never end the merge.
TEST(Navtol, TheExhaustedTimeIsNoRecordTime) {
    const std::vector<nav_fix> fixes = {fix_at(time_exhausted - 800, 5400, 0, 0, 0),
                                        fix_at(time_exhausted + 600, 5401, 0, 0, 0),
                                        fix_at(time_exhausted + 1200, 5402, 0, 0, 0)};
    {
        nav_run r(fixes);   // the default end: 2037-01-01
        r.first();
        r.next();
        EXPECT_EQ(r.ieof, 1);
        EXPECT_EQ(r.out.text(), "merge complete\n");
    }
    {
        nav_run r(fixes);   // an end past 2037: one record per fix
        r.m.iedtim = time_exhausted + 3600;
        r.first();
        std::vector<std::int32_t> times = {r.m.mrgtim};
        for (int i = 0; i < 5 && r.ieof == 0; ++i) {
            r.next();
            if (r.ieof == 0) times.push_back(r.m.mrgtim);
        }
        EXPECT_EQ(r.ieof, 1);
        EXPECT_EQ(times, (std::vector<std::int32_t>{time_exhausted - 800, time_exhausted + 600,
                                                    time_exhausted + 1200}));
    }
}

// Times a whole 32-bit range apart: the segment's length and a series time
// far before it are worked out without overflowing, so the speed stays
// positive and the record keeps the series time. A position extrapolated
// beyond what 32 bits hold has no encoding and reads 0 (south pole, 0 E).
TEST(Navtol, TimesFarApart) {
    {
        nav_run r({fix_at(-2000000000, 5400, 0, 0, 0), fix_at(2000000000, 5401, 0, 0, 0)});
        r.m.ibgtim = -2100000000;
        r.first();
        r.next(2000000000);
        EXPECT_EQ(r.ieof, 0);
        EXPECT_FLOAT_EQ(r.m.nav.tmdiff, 4.0e9f);
        EXPECT_GT(r.m.spd, 0.0f);
        EXPECT_EQ(r.m.mrgtim, 2000000000);
    }
    {
        // A value dated 2040 wraps to 1903; the segment runs 100 minutes of
        // latitude a minute.
        nav_run r({fix_at(t0, 5400, 0, 0, 0), fix_at(t0 + 60, 5500, 0, 100, 0)});
        r.first();
        r.next(-2085978496);
        EXPECT_EQ(r.ieof, 0);
        EXPECT_EQ(r.m.mrgtim, -2085978496);
        EXPECT_EQ(r.m.nlatmn, 0);
        EXPECT_EQ(r.m.nlatpm, 0);
        EXPECT_EQ(r.m.nlonmn, 0);
        EXPECT_EQ(r.m.nlonpm, 0);
        EXPECT_LT(r.m.xlat, -1.0e6f);
    }
}

TEST(Navtol, ShortRecordIsAReadError) {
    for (bool first_call : {true, false}) {
        nav_run r({fix_at(t0, 5400, 0, 0, 0)}, std::string(20, ' '));
        if (first_call) {
            r.m.ibgtim = t0 + 1;
            EXPECT_THROW(r.first(), Stop);
        } else {
            r.first();
            EXPECT_THROW(r.next(), Stop);
        }
        EXPECT_EQ(r.out.text(), "STOP - smooth navigation file read error\n");
    }
}

} // namespace
