#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "merge_fixture.h"
#include "mrgdrv.h"
#include "run_program.h"
#include "stop.h"

namespace {

constexpr std::int32_t t0 = 978307200;   // 2001-01-01 00:00:00
constexpr std::int32_t M = records::missing;

// A reference field of 45123.4 nT everywhere; remembers where it was asked.
struct field_call { float xlat, xlon, yrdec; std::int32_t magref; };
std::vector<field_call> field_calls;
void test_field(float xlat, float xlon, float& yrdec, float& field, std::int32_t magref, std::FILE*) {
    field_calls.push_back({xlat, xlon, yrdec, magref});
    field = 45123.4f;
}

struct drv_result {
    int status = -1;
    bool stopped = false;
    std::string out, err;
    merge_file mrg;
};

drv_result run_driver(const TempDir& d, std::vector<std::string> args) {
    args.insert(args.begin(), "tolvard");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    field_calls.clear();
    captured_stream out, err;
    drv_result r;
    try {
        r.status = mrgdrv(static_cast<int>(args.size()), argv.data(), test_field, out.get(), err.get());
    } catch (const Stop& s) {
        r.stopped = true;
        r.status = s.status;
    }
    r.out = out.text();
    r.err = err.text();
    r.mrg = decode_merge(slurp(d.file("out.mrg")));
    return r;
}

// Fixes along the equator from 20 E, a quarter minute of longitude a minute (15 knots east).
std::vector<nav_fix> equator_track(int n) {
    std::vector<nav_fix> v = {header_record()};
    for (int i = 0; i < n; ++i) v.push_back(fix_at(t0 + 60 * i, 5400, 0, 1200, 2500 * i));
    return v;
}

struct want_record {
    std::int32_t time;
    std::int16_t nlonmn, nlonpm;
    std::int32_t depth, total, anomaly, gravity;
    bool free_air;   // whether the free-air anomaly is present
};

TEST(Mrgdrv, EveryValueInTheRecordOfItsOwnTime) {
    TempDir d;
    write_bytes(d.file("nav"), nav_bytes(equator_track(4)));
    // Depth 100 m (1333 units of 0.075 m) between the first two fixes and at the second.
    d.write("dep", "# depth\n" + tolts_line("010101", {{0, 0, 30, 100}, {0, 0, 0, 0}, {0, 1, 0, 3}}));
    // Magnetics sharing the depth's time, then between the second and third fix.
    d.write("mag", tolts_line("010101", {{0, 0, 30, 45000}, {0, 1, 30, 45001}}));
    // Gravity 5234 (978031 mGal) at the first three fixes.
    d.write("grv", gravity_header() +
                       tolts_line("010101", {{0, 0, 0, 5234}, {0, 1, 0, 5234}, {0, 2, 0, 5234}}, 'g'));
    const drv_result r = run_driver(d, {"NAVF", d.file("nav"), "TOLMF", d.file("out.mrg"), "DEPF",
                                        d.file("dep"), "MAGF", d.file("mag"), "GRVF", d.file("grv")});
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(r.status, 0);

    const want_record want[] = {
        {t0, 1200, 0, M, M, M, 978031, true},                 // first fix: gravity
        {t0 + 30, 1200, 1250, 1333, 450000, -1234, M, false}, // between fixes: depth and magnetics
        {t0 + 60, 1200, 2500, 40, M, M, 978031, true},        // second fix: depth 3 m and gravity
        {t0 + 90, 1200, 3750, M, 450010, -1224, M, false},
        {t0 + 120, 1200, 5000, M, M, M, 978031, true},
        {t0 + 180, 1200, 7500, M, M, M, M, false},            // a fix with no value
    };
    ASSERT_EQ(r.mrg.data.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const merge_record& g = r.mrg.data[i];
        const want_record& w = want[i];
        EXPECT_EQ(g.commnt, "        ") << i;
        EXPECT_EQ(g.time, w.time) << i;
        EXPECT_EQ(g.nlatmn, 5400) << i;
        EXPECT_EQ(g.nlatpm, 0) << i;
        EXPECT_EQ(g.nlonmn, w.nlonmn) << i;
        EXPECT_EQ(g.nlonpm, w.nlonpm) << i;
        EXPECT_EQ(g.mvalue[0], w.depth) << i;
        EXPECT_EQ(g.mvalue[1], w.total) << i;
        EXPECT_EQ(g.mvalue[2], w.anomaly) << i;
        EXPECT_EQ(g.mvalue[3], w.gravity) << i;
        EXPECT_EQ(g.mvalue[4] != M, w.free_air) << i;
    }
    // The first fix has no course or speed: no Eotvos correction, 978031 - 978031.875.
    EXPECT_EQ(r.mrg.data[0].mvalue[4], -87);
    // At 15 knots east on the equator: 7.50271 * 15 + 0.00414931 * 15^2 = 113.47 mGal more.
    EXPECT_NEAR(r.mrg.data[2].mvalue[4], -87.5 + 11347.4, 3.0);
    EXPECT_EQ(r.mrg.first_data_record, static_cast<std::int32_t>(r.mrg.pedigree.size()) + 1);

    // The field at the record's own place; the diagnostics, one line per value.
    ASSERT_EQ(field_calls.size(), 2u);
    EXPECT_NEAR(field_calls[1].xlon, 20.0f + 0.375f / 60.0f, 1e-5f);
    EXPECT_EQ(field_calls[0].magref, 0);
    int lines = 0;
    for (char c : r.err) lines += c == '\n';
    EXPECT_EQ(lines, 2) << r.err;
    EXPECT_NE(r.err.find(" -1234\n"), std::string::npos) << r.err;

    EXPECT_NE(r.out.find("begin merge\n===========\n"), std::string::npos);
    EXPECT_NE(r.out.find("merge complete\n"
                         "1 reset grav comparisons (t gap)\n"
                         "0 points removed due to manual flagging\n"
                         "0 points flagged exceeding deltagtotmax\n"
                         "0 points flagged exceeding etvosmax\n"
                         "0.0000 all grav anomalys below this speed removed\n"
                         "0 points flagged due to too slow speed\n"),
              std::string::npos)
        << r.out;
}

TEST(Mrgdrv, ValuesOutsideTheNavigationAreDropped) {
    TempDir d;
    write_bytes(d.file("nav"), nav_bytes(equator_track(5)));
    // Before the first record (BEG at the second fix), at it, and after the last fix.
    d.write("dep", tolts_line("010101", {{0, 0, 30, 10}, {0, 1, 0, 20}, {0, 3, 30, 30}, {0, 9, 0, 40}}));
    const drv_result r =
        run_driver(d, {"NAVF", d.file("nav"), "TOLMF", d.file("out.mrg"), "DEPF", d.file("dep"),
                       "BEG", "010101", "0001", "END", "010101", "0003"});
    ASSERT_FALSE(r.stopped) << r.out;
    std::vector<std::int32_t> times, depths;
    for (const auto& g : r.mrg.data) {
        times.push_back(g.time - t0);
        depths.push_back(g.mvalue[0]);
    }
    EXPECT_EQ(times, (std::vector<std::int32_t>{60, 120, 180}));
    EXPECT_EQ(depths, (std::vector<std::int32_t>{267, M, M}));   // 20 m; 30 m lies after END
}

TEST(Mrgdrv, FirstFiveMagneticsValuesAreShownAndSharedTimesShareARecord) {
    TempDir d;
    write_bytes(d.file("nav"), nav_bytes(equator_track(2)));
    std::vector<tolts_group> g;
    for (int s = 6; s <= 42; s += 6) g.push_back({0, 0, s, 45000});
    d.write("mag", tolts_line("010101", {g.begin(), g.begin() + 6}) +
                       tolts_line("010101", {g.begin() + 6, g.end()}));
    d.write("dep", tolts_line("010101", {{0, 0, 12, 5}, {0, 0, 13, 5}}));
    const drv_result r = run_driver(d, {"NAVF", d.file("nav"), "TOLMF", d.file("out.mrg"), "MAGF",
                                        d.file("mag"), "DEPF", d.file("dep"), "MAGREF", "date"});
    ASSERT_FALSE(r.stopped) << r.out;
    int lines = 0;
    for (char c : r.err) lines += c == '\n';
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(field_calls.size(), 7u);
    EXPECT_EQ(field_calls[0].magref, 1);
    // Fix 0, the magnetics at 6..42 s (the one at 12 s with depth), depth at 13 s, fix 60.
    ASSERT_EQ(r.mrg.data.size(), 10u);
    EXPECT_EQ(r.mrg.data[2].time, t0 + 12);
    EXPECT_EQ(r.mrg.data[2].mvalue[0], 67);
    EXPECT_EQ(r.mrg.data[2].mvalue[1], 450000);
    EXPECT_EQ(r.mrg.data[3].time, t0 + 13);
    EXPECT_EQ(r.mrg.data[3].mvalue[1], M);
    // The reference-field line of the pedigree.
    bool rf = false;
    for (const auto& p : r.mrg.pedigree) rf = rf || p.rfind("##RF:IGRF-14 at the date of each value", 0) == 0;
    EXPECT_TRUE(rf);
}

// records::end_of_time (2037-01-01) is the pending time of a series that is exhausted or
// not given: no record is made at it for its own sake, and a record of that
// time takes no value from such a series (nor calls its reader).
TEST(Mrgdrv, TheExhaustedTimeMatchesNoSeries) {
    constexpr std::int32_t te = records::end_of_time;
    struct Case {
        const char* what;
        std::vector<std::int32_t> fixes;
        std::vector<std::string> extra;
        std::vector<std::int32_t> times, depths;
    };
    const Case cases[] = {
        {"fixes past it, default end", {te - 800, te + 600}, {}, {te - 800}, {M}},
        {"a fix at it, later end, depth exhausted", {te - 60, te, te + 60},
         {"DEPF", "dep", "END", "370102", "0000"}, {te - 60, te, te + 60}, {1333, M, M}},
        {"a fix at it, later end, every series exhausted", {te - 60, te},
         {"DEPF", "dep", "MAGF", "mag", "GRVF", "grv", "END", "370102", "0000"}, {te - 60, te}, {1333, M}},
    };
    for (const auto& c : cases) {
        TempDir d;
        std::vector<nav_fix> fixes = {header_record()};
        for (std::int32_t t : c.fixes) fixes.push_back(fix_at(t, 5400, 0, 1200, 0));
        write_bytes(d.file("nav"), nav_bytes(fixes));
        d.write("dep", tolts_line("361231", {{23, 59, 0, 100}}));
        d.write("mag", "");
        d.write("grv", gravity_header());
        std::vector<std::string> args = {"NAVF", d.file("nav"), "TOLMF", d.file("out.mrg")};
        for (const auto& a : c.extra) args.push_back(a == "dep" || a == "mag" || a == "grv" ? d.file(a) : a);
        const drv_result r = run_driver(d, args);
        ASSERT_FALSE(r.stopped) << c.what << r.out;
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_NE(r.out.find("merge complete\n"), std::string::npos) << c.what;
        std::vector<std::int32_t> times, depths;
        for (const auto& g : r.mrg.data) {
            times.push_back(g.time);
            depths.push_back(g.mvalue[0]);
            EXPECT_EQ(g.mvalue[1], M) << c.what;
            EXPECT_EQ(g.mvalue[3], M) << c.what;
        }
        EXPECT_EQ(times, c.times) << c.what;
        EXPECT_EQ(depths, c.depths) << c.what;
        EXPECT_TRUE(field_calls.empty()) << c.what;
    }
}

} // namespace
