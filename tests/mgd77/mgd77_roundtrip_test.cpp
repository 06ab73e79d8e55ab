// The bundled sample cruise's merge file through mgd77export and back through
// mgd77import and tolvard: times, depths, total fields and gravities come back
// equal, positions within the 5-decimal rounding of MGD77T. When GMT is
// installed, its mgd77list and mgd77info read the export and must agree with
// what mrglist -c prints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "import_run.h"
#include "records.h"
#include "run_program.h"

namespace {

// The macro and the literal join at compile time. The trailing slash lets file names be appended
// directly.
const std::string sample = UNDERWAY_SOURCE_DIR "/data/sample/";

// Walks the image in steps of merge_reclen and keeps only non-pedigree records. The loop condition
// drops a trailing piece shorter than one record.
std::vector<records::MergeRecord> data_records(const std::string& path) {
    const std::string image = read_file(path);
    std::vector<records::MergeRecord> out;
    for (std::size_t at = 0; at + records::merge_reclen <= image.size(); at += records::merge_reclen) {
        const auto* rec = reinterpret_cast<const unsigned char*>(image.data() + at);
        if (!records::is_pedigree(rec)) out.push_back(records::decode_merge(rec));
    }
    return out;
}

// n separators give n+1 fields, so "" gives one empty field and "a,,b" gives three.
std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> f;
    std::string cur;
    for (const char c : line) {
        if (c == sep) {
            f.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    f.push_back(cur);
    return f;
}

// Removes only the single empty piece that a final newline leaves, so "" gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> l = split(text, '\n');
    if (!l.empty() && l.back().empty()) l.pop_back();
    return l;
}

// "YYYY-MM-DDThh:mm:ss[.ss][Z]" as seconds of the day plus the day's number.
double seconds_of(const std::string& t) {
    // The sscanf count check reports a stamp that does not parse, but the function still returns a
    // value.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    EXPECT_EQ(std::sscanf(t.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &s), 6) << t;
    // Months are counted as 31 days and years as 400, so the result is not a true calendar count.
    // It only has to put the same instant from both programs on the same number.
    return ((y * 400.0 + mo * 31.0 + d) * 24.0 + h) * 3600.0 + mi * 60.0 + s;
}

// Maps "NaN" to a quiet NaN. Any other text goes to stod, which throws on non-numbers.
double number(const std::string& s) { return s == "NaN" ? std::nan("") : std::stod(s); }

// The gmt program on the search path; empty when GMT is not installed.
std::string gmt_path() {
    RunOptions o;
    // command -v prints the path and exits non-zero when gmt is absent. Only the first line is
    // kept.
    o.args = {"-c", "command -v gmt"};
    const RunResult r = run_program("/bin/sh", o);
    if (r.status != 0 || r.out.empty()) return {};
    return r.out.substr(0, r.out.find('\n'));
}

// GMT run on the survey files in `folder`, which is its home too.
RunResult run_gmt(const std::string& gmt, const TempDir& folder, const std::vector<std::string>& args) {
    RunOptions o;
    o.args = args;
    o.cwd = folder.path();
    // HOME points at the folder, so whatever GMT reads or writes under HOME stays in the temporary
    // folder.
    o.env = {{"HOME", folder.path()}};
    return run_program(gmt, o);
}

// The merge and its export are built once per suite and shared by the tests through the static
// pointers. Each test first asserts the export status itself.
class SampleRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        RunOptions pellum;
        pellum.args = {"-U"};
        // The gravity log comes in on standard input, and the series goes out on standard output
        // into the folder that tolvard reads next.
        pellum.stdin_path = sample + "gravity.log";
        pellum.stdout_path = dir_->file("gravity.tolts");
        pellum.env = {{"PELLUM_CALIBRATION", sample + "BGM3_calibrations"}};
        pellum.cwd = dir_->path();
        ASSERT_EQ(run_program(PELLUM_PATH, pellum).status, 0);
        RunOptions tolvard;
        // Arguments come in keyword/value pairs. merge.mrg and gravity.tolts are relative to cwd,
        // which is the suite folder.
        tolvard.args = {"NAVF", sample + "navigation.nav", "TOLMF", "merge.mrg",
                        "DEPF", sample + "depth.tolts",    "MAGF", sample + "magnetics.tolts",
                        "GRVF", "gravity.tolts",           "SPDMIN", "2."};
        tolvard.env = {{"TOLVARD_MAGFLD", UNDERWAY_SOURCE_DIR "/data/magfld"}};
        tolvard.cwd = dir_->path();
        ASSERT_EQ(run_program(TOLVARD_PATH, tolvard).status, 0);

        RunOptions exp;
        exp.args = {dir_->file("merge.mrg"), "SAMPLE1", dir_->path()};
        // The export result is kept rather than asserted here, so each test reports its own
        // failure.
        export_run_ = new RunResult(run_program(MGD77EXPORT_PATH, exp));
    }
    static void TearDownTestSuite() {
        delete export_run_;
        delete dir_;
    }
    // GMT 6 keeps the header rows at the head of the data file: the exported
    // pair joined that way into `into` (the header file, then the data rows
    // without their column row).
    static void write_joined_for_gmt(const TempDir& into) {
        const std::string data = read_file(dir_->file("SAMPLE1.m77t"));
        // substr from just past the first newline drops the data file's column row, so header rows
        // are followed directly by data rows.
        into.write("SAMPLE1.m77t", read_file(dir_->file("SAMPLE1.h77t")) + data.substr(data.find('\n') + 1));
    }
    static TempDir* dir_;
    static RunResult* export_run_;
};
TempDir* SampleRoundTrip::dir_ = nullptr;
RunResult* SampleRoundTrip::export_run_ = nullptr;

TEST_F(SampleRoundTrip, ImportAndMergeGiveTheOriginalValuesBack) {
    ASSERT_EQ(export_run_->status, 0) << export_run_->err;
    EXPECT_EQ(export_run_->out,
              "mgd77export: 21009 records written to " + dir_->file("SAMPLE1.m77t") + " and " +
                  dir_->file("SAMPLE1.h77t") +
                  "\nmgd77export: 64 records carry total gravity without a free-air anomaly: their "
                  "Eotvos correction is unknown, so GRA_OBS, EOTVOS and FREEAIR are left empty\n");

    // The import writes into "back", and tolvard below reads the series from there.
    const RunResult i = run_mgd77import(dir_->file("SAMPLE1.m77t"), dir_->file("back"));
    ASSERT_EQ(i.status, 0) << i.err;
    EXPECT_NE(i.out.find("21009 rows read\n  navigation.nav   21009 fixes\n"
                         "  depth.tolts      13592 values\n  magnetics.tolts  8641 values\n"
                         "  gravity.tolts    1340 values\n"),
              std::string::npos)
        << i.out;

    RunOptions tolvard;
    // These paths are relative to dir_, so again.mrg lands beside merge.mrg.
    tolvard.args = {"NAVF", "back/navigation.nav", "TOLMF", "again.mrg",
                    "DEPF", "back/depth.tolts",    "MAGF", "back/magnetics.tolts",
                    "GRVF", "back/gravity.tolts"};
    tolvard.env = {{"TOLVARD_MAGFLD", UNDERWAY_SOURCE_DIR "/data/magfld"}};
    tolvard.cwd = dir_->path();
    const RunResult t = run_program(TOLVARD_PATH, tolvard);
    ASSERT_EQ(t.status, 0) << t.out;

    const auto a = data_records(dir_->file("merge.mrg"));
    const auto b = data_records(dir_->file("again.mrg"));
    ASSERT_EQ(a.size(), 21009u);
    ASSERT_EQ(b.size(), a.size());
    int gravity_lost = 0;
    double worst_lat = 0, worst_lon = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        // An ASSERT stops at the first time mismatch, since every later record pair would be
        // misaligned.
        ASSERT_EQ(a[k].time, b[k].time) << "record " << k;
        EXPECT_EQ(a[k].mvalue[records::depth], b[k].mvalue[records::depth]) << "record " << k;
        EXPECT_EQ(a[k].mvalue[records::total_field], b[k].mvalue[records::total_field]) << "record " << k;
        // Gravity can come back only where a free-air anomaly existed. The other gravity records
        // are counted, and the count must match the 64 that the export summary reports.
        if (a[k].mvalue[records::free_air] != records::missing)
            EXPECT_EQ(a[k].mvalue[records::gravity], b[k].mvalue[records::gravity]) << "record " << k;
        else if (a[k].mvalue[records::gravity] != records::missing)
            ++gravity_lost;   // no Eötvös correction to state GRA_OBS with
        worst_lat = std::max(worst_lat, std::fabs(records::latitude(a[k].pos) - records::latitude(b[k].pos)));
        worst_lon = std::max(worst_lon, std::fabs(records::longitude(a[k].pos) - records::longitude(b[k].pos)));
    }
    EXPECT_EQ(gravity_lost, 64);
    // Half the last MGD77T digit, plus half the merge file's 0.0001 minute.
    EXPECT_LE(worst_lat, 0.5e-5 + 0.5e-4 / 60 + 1e-12);
    EXPECT_LE(worst_lon, 0.5e-5 + 0.5e-4 / 60 + 1e-12);
}

TEST_F(SampleRoundTrip, GmtReadsTheExportAsMrglistListsTheMerge) {
    ASSERT_EQ(export_run_->status, 0) << export_run_->err;
    const std::string gmt = gmt_path();
    if (gmt.empty()) GTEST_SKIP() << "gmt is not installed";
    TempDir gmtdir;
    write_joined_for_gmt(gmtdir);

    const RunResult g = run_gmt(gmt, gmtdir,
                                {"mgd77list", "SAMPLE1", "-Fatime,lat,lon,depth,mtf1,mag,gobs,eot,faa",
                                 "--FORMAT_FLOAT_OUT=%.10g", "--FORMAT_CLOCK_OUT=hh:mm:ss.xx"});
    ASSERT_EQ(g.status, 0) << g.err;

    RunOptions csv;
    // With -c, mrglist prints comma-separated values with a column row. The loop expects 8 fields:
    // time, lat, lon, depth, total field, residual, gravity and free-air.
    csv.args = {"-c", dir_->file("merge.mrg")};
    const RunResult c = run_program(MRGLIST_PATH, csv);
    ASSERT_EQ(c.status, 0) << c.err;

    const auto gl = lines_of(g.out);
    auto ml = lines_of(c.out);
    ml.erase(ml.begin());   // the column row
    ASSERT_EQ(gl.size(), 21009u);
    ASSERT_EQ(ml.size(), gl.size());
    double lat_min = 90, lat_max = -90, lon_min = 180, lon_max = -180;
    for (std::size_t k = 0; k < gl.size(); ++k) {
        const auto gf = split(gl[k], '\t');
        const auto mf = split(ml[k], ',');
        ASSERT_EQ(gf.size(), 9u) << gl[k];
        ASSERT_EQ(mf.size(), 8u) << ml[k];
        SCOPED_TRACE(gl[k] + "  |  " + ml[k]);
        // GMT prints hundredths of a second, cut, from 5 decimals of a minute.
        EXPECT_NEAR(seconds_of(gf[0]), seconds_of(mf[0]), 0.0101);
        const double lat = std::stod(mf[1]), lon = std::stod(mf[2]);
        EXPECT_NEAR(number(gf[1]), lat, 0.5e-5 + 1e-9);
        EXPECT_NEAR(number(gf[2]), lon, 0.5e-5 + 1e-9);
        lat_min = std::min(lat_min, lat);
        lat_max = std::max(lat_max, lat);
        lon_min = std::min(lon_min, lon);
        lon_max = std::max(lon_max, lon);
        // Depth, total field and residual as mrglist prints them, or both absent.
        for (const auto& [gi, mi, tol] : {std::tuple{3, 3, 0.0005}, {4, 4, 0.05}, {5, 5, 0.05}}) {
            if (mf[mi] == "NaN") EXPECT_EQ(gf[gi], "NaN");
            else EXPECT_NEAR(number(gf[gi]), std::stod(mf[mi]), tol);
        }
        // Without free-air the export leaves GRA_OBS, EOTVOS and FREEAIR empty, and GMT shows all
        // three as NaN.
        const bool faa = mf[7] != "NaN";
        if (!faa) {
            EXPECT_EQ(gf[6] + gf[7] + gf[8], "NaNNaNNaN");
            continue;
        }
        const double gravity = std::stod(mf[6]), free_air = std::stod(mf[7]);
        EXPECT_NEAR(number(gf[8]), free_air, 0.005);
        // Observed gravity less Eötvös is the merge's total gravity.
        EXPECT_NEAR(number(gf[6]) - number(gf[7]), gravity, 0.005);
        // Eötvös = free-air - total gravity + 1967 normal gravity, the latter
        // as the merge program computes it, in floats from the stored minutes.
        const long long units = std::llround((lat + 90.0) * 600000.0);
        const float minutes = static_cast<float>(units / 10000) + static_cast<float>(units % 10000) * 0.0001f;
        // 0.017453292 is pi / 180, which converts degrees to radians.
        const float sl = sinf((minutes / 60.0f - 90.0f) * 0.017453292f);
        const float sqsl = sl * sl;
        // At the equator sqsl is 0, so normal gravity is 978031.875, the value
        // normal_gravity_1967(0) must also give.
        const float normal = ((sqsl * 0.005278895f + 1.0f) + (sqsl * 0.000023462f) * sqsl) * 978031.875f;
        EXPECT_NEAR(number(gf[7]), free_air - gravity + static_cast<double>(normal), 0.005 + 1e-9);
    }

    // -E prints one column-name line and one line per survey, so exactly two lines are expected.
    const RunResult in = run_gmt(gmt, gmtdir, {"mgd77info", "SAMPLE1", "-E"});
    ASSERT_EQ(in.status, 0) << in.err;
    const auto il = lines_of(in.out);
    ASSERT_EQ(il.size(), 2u) << in.out;
    const auto f = split(il[1], '\t');
    ASSERT_GE(f.size(), 10u) << il[1];
    EXPECT_NEAR(std::stod(f[2]), lon_min, 1e-5);   // West
    EXPECT_NEAR(std::stod(f[3]), lon_max, 1e-5);   // East
    EXPECT_NEAR(std::stod(f[4]), lat_min, 1e-5);   // South
    EXPECT_NEAR(std::stod(f[5]), lat_max, 1e-5);   // North
    EXPECT_EQ(f[9], "21009");                      // nRec
}

// GMT's own fixed-column MGD77 of the export reads back into the same series
// and fixes as the MGD77T itself: the fixed-column reader agrees with GMT's
// writer, column for column.
TEST_F(SampleRoundTrip, GmtFixedColumnFormReadsBackAlike) {
    ASSERT_EQ(export_run_->status, 0) << export_run_->err;
    const std::string gmt = gmt_path();
    if (gmt.empty()) GTEST_SKIP() << "gmt is not installed";
    TempDir gmtdir;
    write_joined_for_gmt(gmtdir);
    // The fixed-column result is read back as SAMPLE1.mgd77 in the same folder.
    const RunResult c = run_gmt(gmt, gmtdir, {"mgd77convert", "SAMPLE1", "-Fm", "-Ta"});
    ASSERT_EQ(c.status, 0) << c.err;

    // Only the summary from "rows read" on is kept, since the text before it names the input file
    // and its format, which differ between the two runs.
    auto import = [](const std::string& file, const std::string& out) {
        const RunResult r = run_mgd77import(file, out);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out.substr(r.out.find("rows read"));
    };
    const std::string tab = import(dir_->file("SAMPLE1.m77t"), gmtdir.file("from-tab"));
    const std::string fixed = import(gmtdir.file("SAMPLE1.mgd77"), gmtdir.file("from-fixed"));
    // The text from "written into" on names the output folders, which differ, so it is left out of
    // the comparison.
    EXPECT_EQ(fixed.substr(0, fixed.find("written into")), tab.substr(0, tab.find("written into")));
    // Keeps only lines that do not start with '#', so the comparison skips the series headers.
    auto data_part = [](const std::string& text) {
        std::string out;
        for (std::size_t p = 0; p < text.size();) {
            const std::size_t nl = text.find('\n', p);
            if (text[p] != '#') out += text.substr(p, nl - p + 1);
            p = nl + 1;
        }
        return out;
    };
    for (const char* series : {"depth.tolts", "magnetics.tolts", "gravity.tolts"})
        EXPECT_EQ(data_part(read_file(gmtdir.file(std::string("from-fixed/") + series))),
                  data_part(read_file(gmtdir.file(std::string("from-tab/") + series))))
            << series;
    const std::string a = read_file(gmtdir.file("from-fixed/navigation.nav"));
    const std::string b = read_file(gmtdir.file("from-tab/navigation.nav"));
    // The check covers 21009 fixes of 38 bytes at the end of each file, which skips the pedigree
    // records at the start; those can name the input file and so differ.
    const std::size_t fixes = 21009 * 38;
    ASSERT_GE(a.size(), fixes);
    ASSERT_GE(b.size(), fixes);
    EXPECT_TRUE(a.compare(a.size() - fixes, fixes, b, b.size() - fixes, fixes) == 0);
}

}  // namespace
