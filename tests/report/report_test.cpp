// mrgreport end to end: small merge files written here, the page read back,
// and what matters checked in the SVG it holds: tracks over 180 and 0 degrees
// drawn without a line across the map, gaps drawn as gaps, a file without
// gravity, a file of one record, the statistics, the navigation gaps, spikes
// that survive the reduction of a long series, and the optional panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "help_and_version.h"
#include "report_fixture.h"
#include "run_program.h"

namespace {

using namespace report_test;

constexpr std::int32_t t2001 = 978307200;   // 2001-01-01T00:00:00Z

// Nothing in the page may make a browser fetch anything.
void expect_self_contained(const std::string& html) {
    // Any of these strings anywhere in the page fails the test, in visible text as much as in
    // markup, so the page may not even quote them.
    for (const char* bad : {"<script", "src=", "href=", "http://", "https://", "@import", "<link", "<img", "<iframe"})
        EXPECT_EQ(html.find(bad), std::string::npos) << "the page holds " << bad;
    // Each "url(" must open with "#", so it can only refer to an element of the page itself, such
    // as a marker or clip path by id; the 5 compared characters are exactly "url(#".
    for (std::size_t at = html.find("url("); at != std::string::npos; at = html.find("url(", at + 1))
        EXPECT_EQ(html.compare(at, 5, "url(#"), 0) << "a url( that is not a fragment: " << html.substr(at, 40);
}

// The run's result together with the page it wrote; html stays empty unless the run ended with
// status 0, so callers assert the status before looking at the page.
struct Page {
    RunResult run;
    std::string html;
};

// Writes the merge bytes as cruise.mrg into a fresh folder, with any extra files beside it, and
// runs mrgreport with the options first and then the merge and report paths, since a file name
// given before an option is refused.
Page report(const std::string& merge_bytes, std::vector<std::string> options = {},
            const std::vector<std::pair<std::string, std::string>>& files = {}) {
    TempDir dir;
    const std::string merge = dir.write("cruise.mrg", merge_bytes);
    for (const auto& [name, content] : files) dir.write(name, content);
    RunOptions o;
    // Relative names in the options, such as "tolvard.log", resolve against the run's folder only
    // because it is the working directory.
    o.cwd = dir.path();
    o.args = std::move(options);
    o.args.push_back(merge);
    o.args.push_back(dir.file("report.html"));
    Page p;
    p.run = run_program(MRGREPORT_PATH, o);
    // The page is read only after a successful run, and only then is it checked for outside
    // references.
    p.html = p.run.status == 0 ? read_file(dir.file("report.html")) : "";
    if (p.run.status == 0) expect_self_contained(p.html);
    return p;
}

// The plot rectangle of a panel in SVG user units; all zero when the panel has no such rectangle.
struct Frame {
    double x = 0, y = 0, w = 0, h = 0;
};
Frame plot_frame(const std::string& panel) {
    Frame f;
    const std::size_t at = panel.find("<rect class=\"plot\"");
    if (at == std::string::npos) return f;
    const auto attr = [&](const std::string& name) {
        // The +3 steps over the leading space, the "=" and the opening quote: for "x" the search
        // finds ` x="` and p lands on the first digit. The leading space keeps " x=" from matching
        // inside "width=" or " y=" inside "height=".
        const std::size_t p = panel.find(" " + name + "=\"", at) + name.size() + 3;
        return std::stod(panel.substr(p));
    };
    f.x = attr("x"), f.y = attr("y"), f.w = attr("width"), f.h = attr("height");
    return f;
}

// Records step seconds apart, with latitude and longitude interpolated linearly between the ends,
// longitudes past 180 included. For n=109 and step 600, the last fix lies 64800 s (18 h) after t0,
// and the longitude advances (280-172)/108 = 1 degree per record. With n=1 the single record sits
// at the start.
std::vector<Rec> line_track(std::int32_t t0, int n, int step, double lat0, double lon0, double lat1, double lon1) {
    std::vector<Rec> recs;
    for (int i = 0; i < n; ++i) {
        const double f = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
        recs.push_back({t0 + i * step, lat0 + f * (lat1 - lat0), lon0 + f * (lon1 - lon0)});
    }
    return recs;
}

// A track, the graticule labels its map must show, and whether the start mark lies left of the end
// mark.
struct TrackCase {
    const char* name;
    std::vector<Rec> recs;
    std::vector<std::string> labels;   // graticule labels that must be there
    bool eastward;
};

TEST(Mrgreport, TracksOverTheDatelineAndTheMeridianAreOneLine) {
    // Every case steps 600 s or 60 s, never more than ten minutes, so none of them may show a
    // navigation gap.
    const std::vector<TrackCase> cases = {
        // The issue's case: 172E across 180 to 80W (172 to 280 unwrapped), a fix every 10 minutes.
        {"172E over 180 to 80W", line_track(t2001, 109, 600, -10.0, 172.0, -20.0, 280.0), {"180°", "165°E", "90°W"}, true},
        {"170W westward over 180 to 170E", line_track(t2001, 41, 600, 30.0, -170.0, 31.0, -190.0), {"180°", "175°E", "175°W"}, false},
        {"3W over 0 to 4E", line_track(t2001, 141, 60, 5.0, -3.0, 5.5, 4.0), {"0°", "1°W", "1°E"}, true},
        {"4E westward over 0 to 3W", line_track(t2001, 141, 60, -5.0, 4.0, -5.5, -3.0), {"0°", "2°W", "2°E"}, false},
        // Over the equator and 180 at once, over several days.
        {"over the equator and 180", line_track(t2001, 500, 600, -2.0, 178.5, 2.0, 181.5), {"0°", "180°"}, true},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Page p = report(merge_file(c.recs));
        ASSERT_EQ(p.run.status, 0) << p.run.err;
        const std::string map = element(p.html, "map");
        ASSERT_FALSE(map.empty());
        for (const std::string& label : c.labels) EXPECT_NE(map.find(">" + label + "<"), std::string::npos) << label;

        // Only the two day classes are gathered; the track's points must all be in them for the
        // width checks below to mean anything.
        std::vector<std::string> ds = paths(map, "track day0");
        for (const std::string& d : paths(map, "track day1")) ds.push_back(d);
        ASSERT_FALSE(ds.empty());
        double lo = 1e9, hi = -1e9, widest = 0;
        for (const std::string& d : ds) {
            for (const auto& sub : subpaths(d)) {
                for (std::size_t i = 0; i < sub.size(); ++i) {
                    lo = std::min(lo, sub[i].x);
                    hi = std::max(hi, sub[i].x);
                    // Only jumps between neighbours within one subpath count, so the track may be
                    // split into subpaths where it crosses the map's edge, but no single segment
                    // may run across the map.
                    if (i > 0) widest = std::max(widest, std::fabs(sub[i].x - sub[i - 1].x));
                }
            }
        }
        // One step of the track is a few pixels; a line across the map would be most of its width.
        EXPECT_LT(widest, 40.0);
        // A span above 300 units shows the map was fitted to the track and not drawn at a global
        // scale.
        EXPECT_GT(hi - lo, 300.0) << "the map is centred on the track and fits it";
        EXPECT_TRUE(paths(map, "nav-gap").empty());

        // Reads the x right after "M" in the mark's path: `<path class="` has 13 characters and `"
        // d="M` has 6, hence cls.size()+19. It returns -1 when the mark is absent, which the
        // asserts below catch.
        const auto mark_x = [&](const std::string& cls) {
            const std::size_t at = map.find("<path class=\"" + cls + "\" d=\"M");
            return at == std::string::npos ? -1.0 : std::stod(map.substr(at + cls.size() + 19));
        };
        const double start = mark_x("start-mark"), end = mark_x("end-mark");
        ASSERT_GE(start, 0.0);
        ASSERT_GE(end, 0.0);
        // An eastward track starts left of where it ends; a westward one starts right of it.
        EXPECT_EQ(start < end, c.eastward) << "start " << start << ", end " << end;
    }
}

// A series with an hour without values while the navigation goes on: two
// lines with the hour between them, and the other series unbroken.
TEST(Mrgreport, AGapInASeriesIsDrawnAsAGap) {
    // 181 records a minute apart span 180 minutes. Depth is set for indices 0 to 60 and 120 to 180
    // (61 + 61 = 122 values, checked at the end). Its break therefore runs from one third to two
    // thirds of the time axis.
    std::vector<Rec> recs = line_track(t2001, 181, 60, 40.0, -20.0, 40.5, -19.0);
    for (std::size_t i = 0; i < recs.size(); ++i) {
        // The field has a value in every record, so its line must stay whole while the depth line
        // breaks.
        recs[i].field = 450000 + static_cast<std::int32_t>(i);
        recs[i].anomaly = 100;
        if (i <= 60 || i >= 120) recs[i].depth = 40000 + static_cast<std::int32_t>(i) * 10;
    }
    const Page p = report(merge_file(recs));
    ASSERT_EQ(p.run.status, 0) << p.run.err;

    const std::string depth = element(p.html, "profile-depth");
    const Frame f = plot_frame(depth);
    // A wide frame makes the 3-unit tolerance below tight; it also fails when no plot rectangle
    // was found and the frame stayed all zero.
    ASSERT_GT(f.w, 500.0);
    const std::vector<std::string> d = paths(depth, "data");
    ASSERT_EQ(d.size(), 1u);
    const auto runs = subpaths(d[0]);
    ASSERT_EQ(runs.size(), 2u) << d[0];
    double end1 = 0, start2 = 1e9;
    for (const Pt& q : runs[0]) end1 = std::max(end1, q.x);
    for (const Pt& q : runs[1]) start2 = std::min(start2, q.x);
    // The first run ends at minute 60 of 180, a third of the way across the frame, provided the
    // axis spans the first record to the last.
    EXPECT_NEAR(end1, f.x + f.w / 3.0, 3.0);
    EXPECT_NEAR(start2, f.x + 2.0 * f.w / 3.0, 3.0);

    const std::vector<std::string> field = paths(element(p.html, "profile-magnetic-field"), "data");
    ASSERT_EQ(field.size(), 1u);
    EXPECT_EQ(subpaths(field[0]).size(), 1u);
    EXPECT_EQ(stat_row(p.html, "depth")[0], "122");
}

// A gap in the navigation: listed when longer than ten minutes (not at ten
// minutes exactly), bridged by a dotted line on the map, and every series
// broken there.
TEST(Mrgreport, NavigationGapsAreListedAndBreakTheLines) {
    // The steps are 60, 600, 601 and 60 s. Only the 601 s step, from 00:11:00 to 00:21:01, is
    // longer than ten minutes.
    std::vector<Rec> recs = {{t2001, 10, 10}, {t2001 + 60, 10.01, 10}, {t2001 + 660, 10.02, 10},
                             {t2001 + 1261, 10.05, 10}, {t2001 + 1321, 10.06, 10}};
    // Every record has a depth, so any break in the depth line comes from the navigation gap
    // alone.
    for (Rec& r : recs) r.depth = 20000;
    const Page p = report(merge_file(recs));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    const std::string gaps = element(p.html, "nav-gaps");
    // One "<tr><td>" counts one listed gap.
    EXPECT_EQ(count(gaps, "<tr><td>"), 1) << gaps;
    EXPECT_NE(gaps.find("<td>2001-01-01T00:11:00Z</td><td>2001-01-01T00:21:01Z</td>"), std::string::npos) << gaps;
    EXPECT_NE(gaps.find("10 min 01 s"), std::string::npos);
    EXPECT_EQ(paths(element(p.html, "map"), "nav-gap").size(), 1u);
    const std::vector<std::string> d = paths(element(p.html, "profile-depth"), "data");
    ASSERT_EQ(d.size(), 1u);
    // The line splits at the 601 s step and not at the 600 s one.
    EXPECT_EQ(subpaths(d[0]).size(), 2u) << d[0];
}

TEST(Mrgreport, AFileWithoutGravityShowsEmptyGravityPanels) {
    std::vector<Rec> recs = line_track(t2001, 30, 60, 60.0, 5.0, 60.2, 5.5);
    // The stored anomaly -20 reads as -2.0 in the statistics; the depth of 3000 units is 225 m.
    for (Rec& r : recs) r.depth = 3000, r.field = 500000, r.anomaly = -20;
    const Page p = report(merge_file(recs));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    for (const char* id : {"profile-gravity", "profile-free-air"}) {
        const std::string panel = element(p.html, id);
        ASSERT_FALSE(panel.empty()) << id;
        EXPECT_TRUE(paths(panel, "data").empty()) << id;
        // An empty panel still appears, with a note saying there are no values, and without a data
        // path.
        EXPECT_NE(panel.find("no "), std::string::npos) << id;
    }
    for (const char* id : {"profile-depth", "profile-magnetic-field", "profile-magnetic-anomaly", "profile-speed"})
        EXPECT_EQ(paths(element(p.html, id), "data").size(), 1u) << id;
    // With no values, only the count is given and every other cell is an en dash.
    EXPECT_EQ(stat_row(p.html, "total gravity"), (std::vector<std::string>{"0", "–", "–", "–", "–"}));
    // All 30 anomalies are equal, so the minimum, maximum and mean agree and the deviation is 0.0.
    EXPECT_EQ(stat_row(p.html, "magnetic anomaly"), (std::vector<std::string>{"30", "-2.0", "-2.0", "-2.0", "0.0"}));
}

TEST(Mrgreport, AFileOfOneRecord) {
    Rec r{t2001, -33.5, 151.25};
    r.depth = 1000;
    r.gravity = 979700;
    const Page p = report(merge_file({r}));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    const std::string map = element(p.html, "map");
    EXPECT_NE(map.find("start-mark"), std::string::npos);
    EXPECT_NE(map.find("end-mark"), std::string::npos);
    const std::vector<std::string> d = paths(element(p.html, "profile-depth"), "data");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(subpaths(d[0]).size(), 1u);
    // One point gives no segment, so the lone value is drawn as a zero-length horizontal step,
    // "h0".
    EXPECT_NE(d[0].find("h0"), std::string::npos) << "a lone value is drawn as a dot: " << d[0];
    // 1000 units of 0.075 m give 75.000 m; a standard deviation needs two values, so that cell is
    // a dash.
    EXPECT_EQ(stat_row(p.html, "depth"), (std::vector<std::string>{"1", "75.000", "75.000", "75.000", "–"}));
    // Speed over ground needs two positions, so one record gives a count of 0 and no speed line.
    EXPECT_EQ(stat_row(p.html, "speed over ground")[0], "0");
    EXPECT_TRUE(paths(element(p.html, "profile-speed"), "data").empty());
    EXPECT_NE(p.html.find("2001-01-01T00:00:00Z"), std::string::npos);
}

// Records out of time order, a day back: drawn all the same (the day styles
// of the track included), and said in the head.
TEST(Mrgreport, AFileOutOfTimeOrderIsDrawnAndFlagged) {
    // The first 20 records lie a day later than the next 20, so exactly one record, the 21st, goes
    // back in time. The later day is what brings the day1 track style into play.
    std::vector<Rec> recs = line_track(t2001 + 86400, 20, 60, 10, 10, 10.1, 10.1);
    for (Rec& r : line_track(t2001, 20, 60, 10.1, 10.1, 10.2, 10.2)) recs.push_back(r);
    for (Rec& r : recs) r.depth = 2000;
    const Page p = report(merge_file(recs));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_NE(element(p.html, "records").find("1 records earlier than the one before"), std::string::npos);
    EXPECT_FALSE(paths(element(p.html, "map"), "track day1").empty());
    EXPECT_EQ(stat_row(p.html, "depth")[0], "40");
}

// The statistics from the stored integers: depth in 0.075 m, the free-air
// anomaly in 0.01 mGal; the speed over ground from the positions.
TEST(Mrgreport, StatisticsPerQuantity) {
    // Positions are one minute of latitude and 360 s apart. Depths of 1000, 2000 and 3000 units
    // are 75, 150 and 225 m: the mean is 150, and the sample deviation is sqrt((75²+0+75²)/2) =
    // 75.
    std::vector<Rec> recs = {{t2001, 0.0, -30.0}, {t2001 + 360, 1.0 / 60, -30.0}, {t2001 + 720, 2.0 / 60, -30.0}};
    recs[0].depth = 1000, recs[1].depth = 2000, recs[2].depth = 3000;
    // The free-air values -150 and 50 are -1.50 and 0.50 mGal, with mean -0.50 and sample
    // deviation sqrt((1+1)/1) ≈ 1.41. Gravity 978000 and 978001 give a mean of 978000.5 and a
    // deviation of sqrt(0.5) ≈ 0.7. The middle record has neither value.
    recs[0].gravity = 978000, recs[0].free_air = -150;
    recs[2].gravity = 978001, recs[2].free_air = 50;
    const Page p = report(merge_file(recs));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_EQ(stat_row(p.html, "depth"), (std::vector<std::string>{"3", "75.000", "225.000", "150.000", "75.000"}));
    EXPECT_EQ(stat_row(p.html, "free-air anomaly"), (std::vector<std::string>{"2", "-1.50", "0.50", "-0.50", "1.41"}));
    EXPECT_EQ(stat_row(p.html, "total gravity"),
              (std::vector<std::string>{"2", "978000.0", "978001.0", "978000.5", "0.7"}));
    // A minute of latitude, about a nautical mile, in six minutes: ten knots.
    const std::vector<std::string> speed = stat_row(p.html, "speed over ground");
    ASSERT_EQ(speed.size(), 5u);
    // Three positions give two speeds, one per step.
    EXPECT_EQ(speed[0], "2");
    EXPECT_NEAR(std::stod(speed[1]), 10.0, 0.05);
    EXPECT_NEAR(std::stod(speed[2]), 10.0, 0.05);
}

// Twelve days of depth every ten seconds with one spike of one sample: the
// spike is still drawn at its depth, and the page stays small.
TEST(Mrgreport, ALongSeriesIsReducedPerPixelColumnAndKeepsItsSpike) {
    std::vector<Rec> recs;
    // 100000 samples ten seconds apart span 10^6 s, about 11.6 days. Ordinary depths are 1000 to
    // 1006 units (75.0 to 75.45 m); the one spike at index 61234 is 40000 units, 3000 m.
    const int n = 100000;
    recs.reserve(n);
    for (int i = 0; i < n; ++i) {
        Rec r{t2001 + i * 10, 20.0 + i * 1e-5, -40.0 + i * 1e-5};
        r.depth = i == 61234 ? 40000 : 1000 + (i % 7);
        r.field = 400000 + (i % 100);
        r.anomaly = i % 100;
        recs.push_back(r);
    }
    const Page p = report(merge_file(recs));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_LT(p.html.size(), 400000u);
    const std::string depth = element(p.html, "profile-depth");
    const Frame f = plot_frame(depth);
    const std::vector<std::string> d = paths(depth, "data");
    ASSERT_EQ(d.size(), 1u);
    double deepest = 0, shallowest = 1e9;
    std::size_t points = 0;
    for (const auto& sub : subpaths(d[0])) {
        for (const Pt& q : sub) {
            deepest = std::max(deepest, q.y);
            shallowest = std::min(shallowest, q.y);
            ++points;
        }
    }
    // The reduction may keep up to four points per pixel column; ten more allow for the ends.
    EXPECT_LE(points, static_cast<std::size_t>(4 * f.w + 10));
    // The depth axis points down, so the spike's y lies near the frame's bottom while the ordinary
    // depths stay near its top.
    EXPECT_GT(deepest, f.y + 0.85 * f.h) << "the spike (3000 m) reaches the bottom of the downward axis";
    EXPECT_LT(shallowest, f.y + 0.15 * f.h);
    // The third cell is the maximum: 40000 × 0.075 = 3000.000.
    EXPECT_EQ(stat_row(p.html, "depth")[2], "3000.000");
}

// Every step a navigation gap: the gaps are counted, but the page holds no
// more lines than it has pixel columns, and stays small.
TEST(Mrgreport, ACruiseOfGapsOnlyStaysSmall) {
    std::vector<Rec> recs;
    for (int i = 0; i < 20000; ++i) {
        // Each step of 601 s is a gap, giving 19999 gaps. The "19799 more" checked below means the
        // list shows 200 of them.
        Rec r{t2001 + i * 601, -60.0 + (i % 50) * 0.001, 100.0 + i * 0.001};
        r.depth = 40000 + (i % 13) * 100;
        recs.push_back(r);
    }
    const Page p = report(merge_file(recs));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_LT(p.html.size(), 600000u);
    EXPECT_NE(element(p.html, "records").find("<th>navigation gaps &gt; 10 min</th><td>19999</td>"), std::string::npos);
    EXPECT_NE(p.html.find("and 19799 more."), std::string::npos);
    const std::string depth = element(p.html, "profile-depth");
    const std::vector<std::string> d = paths(depth, "data");
    ASSERT_EQ(d.size(), 1u);
    // However many gaps there are, the depth line has no more subpaths than the frame has pixel
    // columns.
    EXPECT_LE(subpaths(d[0]).size(), static_cast<std::size_t>(plot_frame(depth).w));
}

TEST(Mrgreport, OptionalPanelsCleaningWindAndCentreBeam) {
    std::vector<Rec> recs = line_track(t2001, 121, 60, 50.0, -10.0, 50.1, -9.8);
    for (Rec& r : recs) r.gravity = 981000, r.free_air = 1234;
    // Only the six statistics lines count, in the log's order. The line of other numbers and the
    // line that starts with "x" add nothing.
    const std::string log =
        "begin merge\n===========\nMAG: tz=   0.00\nmerge complete\n"
        "           1  reset grav comparisons (t gap)\n"
        "           0  points removed due to manual flagging\n"
        "           3  points flagged exceeding deltagtotmax\n"
        "  12345 0.5 a line that is none of them\n"
        "x points flagged exceeding etvosmax\n"
        "           2  points flagged exceeding etvosmax\n"
        "   2.00000000      all grav anomalys below this speed removed\n"
        "          64  points flagged due to too slow speed\n";
    // Columns by name, in another order and with one more; an empty cell is
    // missing; the last row lies after the merge file's span.
    const std::string wind =
        "heading_deg,true_dir_deg,time,extra,true_speed_ms,rel_speed_ms\r\n"
        "90.0,350.5,2001-01-01T00:00:00Z,x,5.25,3.0\r\n"
        "90.0,10.0,2001-01-01T00:30:00Z,x,,3.0\r\n"
        "90.0,370.0,2001-01-01T01:00:00.5Z,x,7.75,3.0\r\n"
        "90.0,20.0,2001-01-02T00:00:00Z,x,9.00,3.0\r\n";
    // The kept records are 4143.04, 4157.59 and 4160. The commented records with a readable depth,
    // 6164.11 and 1900.51, are the rejected spikes: their mean is 4032.31 and their deviation
    // |diff|/√2 = 3014.82. The page reports one commented record without a readable depth.
    const std::string cb =
        "# EM120 centre-beam depths, survey line 0001\n"
        "Date     Time       Ping      Depth(m)\n"
        "20010101 000000.011 00001  4143.04\n"
        "20010101 001500.000 00002  4157.59\n"
        "#20010101 003000.354 00003  6164.11\n"
        "#1 a comment that starts with a digit\n"
        "#20010101 004500.000 00004  1900.51\n"
        "#20010101 005000.000 00005  12x\n"
        "20010101 010000.000 00006  4160\n";
    // The option values are names relative to the run's folder, which report makes the working
    // directory.
    const Page p = report(merge_file(recs), {"-l", "tolvard.log", "-w", "wind.csv", "-d", "cb.txt"},
                          {{"tolvard.log", log}, {"wind.csv", wind}, {"cb.txt", cb}});
    ASSERT_EQ(p.run.status, 0) << p.run.err;

    const std::string cleaning = element(p.html, "cleaning");
    std::vector<std::string> numbers;
    const std::string head = "<td class=\"n\">";
    for (std::size_t at = cleaning.find(head); at != std::string::npos; at = cleaning.find(head, at + 1))
        numbers.push_back(cleaning.substr(at + head.size(), cleaning.find('<', at + head.size()) - at - head.size()));
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "0", "3", "2", "2.00000000", "64"}));

    for (const char* id : {"profile-wind-speed", "profile-wind-direction", "profile-centrebeam"}) {
        const std::string panel = element(p.html, id);
        ASSERT_FALSE(panel.empty()) << id;
        EXPECT_FALSE(paths(panel, "data").empty() && paths(panel, "data marks").empty()) << id;
    }
    // The empty cell is skipped and the row dated a day later still counts. Speeds 5.25, 7.75 and
    // 9.00 have mean 7.33 and sample deviation sqrt(7.29/2) ≈ 1.91.
    EXPECT_EQ(stat_row(p.html, "true wind speed"),
              (std::vector<std::string>{"3", "5.25", "9.00", "7.33", "1.91"}));
    // 370 degrees is 10; directions have no arithmetic mean.
    EXPECT_EQ(stat_row(p.html, "true wind direction"),
              (std::vector<std::string>{"4", "10.0", "350.5", "–", "–"}));
    EXPECT_NE(p.html.find("2 values outside the merge file"), std::string::npos);

    const std::string cbp = element(p.html, "profile-centrebeam");
    const std::vector<std::string> spikes = paths(cbp, "spike");
    ASSERT_EQ(spikes.size(), 1u);
    EXPECT_EQ(count(spikes[0], "l7,7"), 2) << "one cross per rejected depth";
    EXPECT_NE(cbp.find("rejected as spikes by marvik (2)"), std::string::npos);
    EXPECT_EQ(stat_row(p.html, "centre-beam depth, kept")[0], "3");
    EXPECT_EQ(stat_row(p.html, "centre-beam depth, rejected as spikes"),
              (std::vector<std::string>{"2", "1900.51", "6164.11", "4032.31", "3014.82"}));
    EXPECT_NE(p.html.find("1 records commented out without a readable depth"), std::string::npos);
}

// The head: title (escaped), span, counts and the pedigree with its
// reference field, stated or tolvard's default.
TEST(Mrgreport, TitleAndPedigree) {
    std::vector<Rec> recs = line_track(t2001, 3, 60, 1, 1, 1.01, 1.01);
    const std::string with_rf = pedigree({{"##FT:", "  40 tolmrg by tolvard"},
                                          {"##PN:", "tolvard"},
                                          {"##IN1:", "nav<1>.nav"},
                                          {"##ID1:", "2001/01/01/1200:00"},
                                          {"##IN4:", "gravity.tolts"},
                                          {"##RF:", "IGRF-14 at the date of each value"},
                                          {"##CM:", "R/V <b>Test</b> & co"},
                                          {"##*end", " FILE PEDIGREE ******"}});
    // The title holds all four characters that HTML escapes, so each entity is checked in both the
    // title and the heading.
    const Page p = report(with_rf + data_records(recs), {"-t", "Leg 3 <\"A&B\">"});
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_NE(p.html.find("<title>Leg 3 &lt;&quot;A&amp;B&quot;&gt;</title>"), std::string::npos);
    EXPECT_NE(p.html.find("<h1>Leg 3 &lt;&quot;A&amp;B&quot;&gt;</h1>"), std::string::npos);
    const std::string ped = element(p.html, "pedigree");
    EXPECT_NE(ped.find("nav&lt;1&gt;.nav"), std::string::npos);
    // The pedigree's "2001/01/01/1200:00" is shown as an ISO-style date and time.
    EXPECT_NE(ped.find("2001-01-01 12:00:00 UTC"), std::string::npos);
    EXPECT_NE(ped.find("IGRF-14 at the date of each value"), std::string::npos);
    EXPECT_NE(ped.find("R/V &lt;b&gt;Test&lt;/b&gt; &amp; co"), std::string::npos);
    // This pedigree names no depth input, so the page shows "none".
    EXPECT_NE(ped.find("<th>depth input</th><td><i>none</i>"), std::string::npos);
    // Three records a minute apart give a span of 2 min 00 s.
    EXPECT_NE(p.html.find("2001-01-01 00:00:00 to 2001-01-01 00:02:00 UTC (2 min 00 s)"), std::string::npos);
    EXPECT_NE(element(p.html, "records").find("<th>data records</th><td>3</td>"), std::string::npos);

    // Without an "##RF:" line the merge used IGRF 2000 at 2001.0; the default title is the file's name.
    const Page q = report(merge_file(recs));
    ASSERT_EQ(q.run.status, 0) << q.run.err;
    EXPECT_NE(element(q.html, "pedigree").find("IGRF 2000 at 2001.0"), std::string::npos);
    // Without -t, the title is the merge file's name as report() wrote it.
    EXPECT_NE(q.html.find("<title>cruise.mrg</title>"), std::string::npos);
}

TEST(Mrgreport, ReplacesAnExistingReportOnlyWithF) {
    TempDir dir;
    const std::string merge = dir.write("c.mrg", merge_file(line_track(t2001, 3, 60, 1, 1, 1.01, 1.01)));
    const std::string target = dir.write("report.html", "an older page\n");
    RunOptions o;
    o.args = {merge, target};
    // Without -f, an existing report is refused with status 1 and its bytes stay the same.
    RunResult r = run_program(MRGREPORT_PATH, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("exists; give -f"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(target), "an older page\n");
    o.args = {"-f", merge, target};
    r = run_program(MRGREPORT_PATH, o);
    EXPECT_EQ(r.status, 0) << r.err;
    // With -f, the old text is replaced by a page, and nothing goes to standard output.
    EXPECT_EQ(read_file(target).rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(r.out, "");
}

TEST(Mrgreport, HelpAndVersion) {
    expect_help_and_version(MRGREPORT_PATH, "mrgreport",
                            "Usage: mrgreport [-f] [-t title] [-l tolvard-output] [-w sorvane-table] [-d marvik-output]",
                            "see mrgreport(1)");
    RunOptions o;
    RunResult r;
    // A failed write of the answer is an error, not success.
    for (const char* arg : {"--help", "--version"}) {
        o.args = {arg};
        // Writes to /dev/full fail, so help and version must report the failure and end with
        // status 1.
        o.stdout_path = "/dev/full";
        r = run_program(MRGREPORT_PATH, o);
        EXPECT_EQ(r.status, 1) << arg;
        EXPECT_NE(r.err.find("cannot write standard output"), std::string::npos) << r.err;
    }
}

}  // namespace
