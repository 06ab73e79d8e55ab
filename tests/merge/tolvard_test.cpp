/*
 * Runs the built tolvard program in a scratch directory and checks its standard output, standard
 * error, exit status and the merge file it writes. Fixture helpers build the navigation fixes and
 * the depth, magnetics and gravity series, and decode_merge splits the output into pedigree text
 * records and data records. The cases cover usage and help, each command-line stop and whether it
 * leaves out.mrg behind, the BEG/END window, write failures under a shell file-size limit, and
 * pinned values for every series and both reference-field modes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "merge_fixture.h"
#include "run_program.h"
#include "toward_zero.h"

namespace {

constexpr std::int32_t t0 = 978307200;   // 2001-01-01 00:00:00
// M marks an absent value in a record's mvalue slots.
constexpr std::int32_t M = records::missing;

// Compared byte for byte, including trailing spaces, with standard output whenever tolvard answers
// with its usage.
const std::string usage_text =
    "usage: tolvard  NAVF nav.file TOLMF tolmrg.file  \n"
    "    [BEG yymmdd hhmm] [END yymmdd hhmm]  \n"
    "    [DEPF tolts.dep.file]  \n"
    "    [MAGF tolts.mag.file]  \n"
    "    [GRVF tolts.grv.file]  \n"
    "    [SPDMIN min_spd_kts]   for outputting grav anom  \n"
    "    [DGMAX  value_in_mgal] for max. tot. grav change  \n"
    "    [DEMAX  value_in_mgal] for max. eotvos change  \n"
    "    [IGNFLAGS on/off] \n"
    "                    ignore flags in grav_tolts file \n"
    "    [MAGREF 2001/date] reference field epoch \n"
    "\n";

// Builds the six count lines printed after a merge. Only the reset count and the SPDMIN text vary
// here, and the caller passes SPDMIN exactly as tolvard prints it, for example "0.0000".
std::string statistics(const std::string& spdmin, int reset = 0) {
    return std::to_string(reset) + " reset grav comparisons (t gap)\n"
           "0 points removed due to manual flagging\n"
           "0 points flagged exceeding deltagtotmax\n"
           "0 points flagged exceeding etvosmax\n" +
           spdmin + " all grav anomalys below this speed removed\n"
           "0 points flagged due to too slow speed\n";
}

// Pads a file name to 80 columns, the width at which tolvard echoes names in its STOP messages.
std::string name80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

// Runs tolvard in directory d under the bare name "tolvard". A non-empty stdout_path sends
// standard output to that file instead of capturing it.
RunResult tolvard(const TempDir& d, const std::vector<std::string>& args, const std::string& stdout_path = "") {
    RunOptions o;
    o.args = args;
    o.cwd = d.path();
    o.argv0 = "tolvard";   // no path here: the pedigree takes the running program's time
    o.stdout_path = stdout_path;
    return run_program(TOLVARD_PATH, o);
}

bool exists(const std::string& p) {
    struct stat st {};
    // lstat counts a dangling symbolic link as existing, so any leftover entry named out.mrg is
    // caught.
    return ::lstat(p.c_str(), &st) == 0;
}

// Fixes at 2001-01-01 00:00, 00:01, ... at 45 30.5' S 170 15.25' W, moving north.
std::vector<nav_fix> track(int n) {
    std::vector<nav_fix> v = {header_record()};
    // Positions are minutes plus ten-thousandths of a minute, counted from 90 S and from 360 W.
    // For example, (2669 + 5000 / 10000) / 60 - 90 = -45.5083, which is 45 30.5' S. Each fix is
    // one latitude minute north of the one before.
    for (int i = 0; i < n; ++i) v.push_back(fix_at(t0 + 60 * i, 2669 + i, 5000, 11384, 7500));
    return v;
}

TEST(Tolvard, UsageWithFewerThanFourArguments) {
    TempDir d;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"NAVF", "nav", "TOLMF"}}) {
        const RunResult r = tolvard(d, args);
        EXPECT_EQ(r.out, usage_text);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 1);
    }
    // Neither call may create any file, not even one named after the unpaired TOLMF keyword.
    EXPECT_FALSE(exists(d.file("TOLMF")));
}

TEST(Tolvard, HelpAndVersionAloneAnswerWithStatusZero) {
    TempDir d;
    const RunResult help = tolvard(d, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 tests that the help text starts with this line.
    EXPECT_EQ(help.out.rfind("Usage: tolvard NAVF nav.file TOLMF tolmrg.file", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("\nsee tolvard(1)\n"), std::string::npos) << help.out;
    const RunResult version = tolvard(d, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The version line must be exactly the program name, the package name in parentheses, the
    // build's UNDERWAY_VERSION string and one newline.
    EXPECT_EQ(version.out, "tolvard (underway) " UNDERWAY_VERSION "\n");
    // Any other single word, or either with more, is the usage with status 1;
    // an unknown option alone is also named on standard error.
    struct Case { std::vector<std::string> args; const char* err; };
    const Case cases[] = {{{"-h"}, "tolvard: unknown option -h\n"},
                          {{"NAVF"}, ""},
                          {{"--help", "NAVF"}, ""}};
    for (const Case& c : cases) {
        const RunResult r = tolvard(d, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, usage_text);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(Tolvard, CommandLineStops) {
    const std::string absent_reason = " cannot be opened: No such file or directory\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string out;
        bool merge_file_left;   // out.mrg exists afterwards
    };
    // Every case must end with status 1 and no out.mrg, including stops found after the merge file
    // was opened. Keywords are matched case-sensitively on the whole field, and an unknown one is
    // echoed padded to 10 columns, as in "navf" followed by six spaces. A BEG or END value is
    // echoed with both of its fields.
    const Case cases[] = {
        {"absent navigation file", {"NAVF", "absent", "TOLMF", "out.mrg"},
         "STOP - cannot open navigation file:\n" + name80("absent") + "\n" + absent_reason, false},
        // A stop after the merge file was created leaves no empty file to block the rerun.
        {"depth file, opened after the merge file", {"NAVF", "nav", "TOLMF", "out.mrg", "DEPF", "absent"},
         "STOP - cannot open depth data file:\n" + name80("absent") + "\n" + absent_reason, false},
        {"IGNFLAGS after the merge file", {"NAVF", "nav", "TOLMF", "out.mrg", "IGNFLAGS", "yes"},
         " IGNFLAGS must be on or off!\n", false},
        {"magnetics file", {"NAVF", "nav", "MAGF", "absent", "TOLMF", "out.mrg"},
         "STOP - cannot open magnetics data file:\n" + name80("absent") + "\n" + absent_reason, false},
        {"gravity file", {"GRVF", "absent", "NAVF", "nav", "TOLMF", "out.mrg"},
         "STOP - cannot open gravity data file:\n" + name80("absent") + "\n" + absent_reason, false},
        {"IGNFLAGS in upper case", {"NAVF", "nav", "IGNFLAGS", "ON", "TOLMF", "out.mrg"},
         " IGNFLAGS must be on or off!\n", false},
        {"MAGREF other than 2001 or date", {"NAVF", "nav", "MAGREF", "2026", "TOLMF", "out.mrg"},
         " MAGREF must be 2001 or date!\n", false},
        {"unknown keyword", {"NAVF", "nav", "navf", "x", "TOLMF", "out.mrg"},
         "STOP - unrecognized input type: navf      \n", false},
        {"keyword matched on the whole field", {"NAVF", "nav", "NAVFILE", "x", "TOLMF", "out.mrg"},
         "STOP - unrecognized input type: NAVFILE   \n", false},
        {"no merge file", {"NAVF", "nav", "SPDMIN", "5."},
         "STOP - navigation file (NAVF) and merge file (TOLMF) are both required\n", false},
        {"no navigation file: the new merge file goes again", {"TOLMF", "out.mrg", "SPDMIN", "5."},
         "STOP - navigation file (NAVF) and merge file (TOLMF) are both required\n", false},
        {"SPDMIN not a number", {"NAVF", "nav", "SPDMIN", "fast", "TOLMF", "out.mrg"},
         "STOP - bad value for SPDMIN: fast\n", false},
        {"DGMAX not a number", {"NAVF", "nav", "DGMAX", "1e3", "TOLMF", "out.mrg"},
         "STOP - bad value for DGMAX: 1e3\n", false},
        {"DEMAX not a number", {"NAVF", "nav", "DEMAX", "1.2.3", "TOLMF", "out.mrg"},
         "STOP - bad value for DEMAX: 1.2.3\n", false},
        {"BEG date not a number", {"NAVF", "nav", "BEG", "01o101", "0000", "TOLMF", "out.mrg"},
         "STOP - bad value for BEG: 01o101 0000\n", false},
        {"END month 13", {"NAVF", "nav", "END", "011301", "0000", "TOLMF", "out.mrg"},
         "STOP - bad value for END: 011301 0000\n", false},
        {"END time not a number", {"NAVF", "nav", "END", "010101", "12h0", "TOLMF", "out.mrg"},
         "STOP - bad value for END: 010101 12h0\n", false},
    };
    for (const auto& c : cases) {
        // A fresh directory per case stops an out.mrg left by one case from changing the next.
        TempDir d;
        write_bytes(d.file("nav"), nav_bytes(track(2)));
        const RunResult r = tolvard(d, c.args);
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(exists(d.file("out.mrg")), c.merge_file_left) << c.what;
    }
}

TEST(Tolvard, MergeFileGivenTwiceLeavesOnlyTheLast) {
    TempDir d;
    write_bytes(d.file("nav"), nav_bytes(track(2)));
    // Only the last TOLMF is opened: first.mrg must never appear, and the run still succeeds.
    const RunResult r = tolvard(d, {"NAVF", "nav", "TOLMF", "first.mrg", "TOLMF", "out.mrg"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(exists(d.file("first.mrg")));
    EXPECT_TRUE(exists(d.file("out.mrg")));
}

TEST(Tolvard, ExistingMergeFileIsLeftUntouched) {
    TempDir d;
    write_bytes(d.file("nav"), nav_bytes(track(2)));
    d.write("out.mrg", "keep me");
    const RunResult r = tolvard(d, {"NAVF", "nav", "TOLMF", "out.mrg"});
    // tolvard refuses to overwrite an existing merge file; the check below confirms the old
    // contents are unchanged.
    EXPECT_EQ(r.out, "STOP - merge output data file exists:\n" + name80("out.mrg") + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(d.file("out.mrg")), "keep me");
}

TEST(Tolvard, NavigationAloneOneRecordPerFix) {
    TempDir d;
    write_bytes(d.file("nav"), nav_bytes(track(4)));
    const RunResult r = tolvard(d, {"NAVF", "nav", "TOLMF", "out.mrg"});
    // With no data series the statistics are all zero and the SPDMIN text defaults to "0.0000".
    EXPECT_EQ(r.out, "begin merge\n===========\nmerge complete\n" + statistics("0.0000"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    const merge_file m = decode_merge(read_file(d.file("out.mrg")));
    EXPECT_EQ(m.trailing_bytes, 0u);
    ASSERT_EQ(m.pedigree.size(), 10u);   // every text fits one record
    // There are ten pedigree records, so the data start at record 11, counting from 1.
    EXPECT_EQ(m.first_data_record, 11);
    // Each pedigree text is padded to 40 characters: "##FT:  40 tolmrg by tolvard" is 27
    // characters plus 13 spaces, and "##FN:out.mrg" is 12 plus 28.
    EXPECT_EQ(m.pedigree[0], "##FT:  40 tolmrg by tolvard" + std::string(13, ' '));
    EXPECT_EQ(m.pedigree[1], "##FN:out.mrg" + std::string(28, ' '));
    EXPECT_EQ(m.pedigree[3], "##PN:tolvard" + std::string(28, ' '));
    EXPECT_EQ(m.pedigree[7], "##IN1:nav" + std::string(31, ' '));
    // "tolvard" is no file here: the program's own file gives its time.
    struct stat st {};
    ASSERT_EQ(::stat(TOLVARD_PATH, &st), 0);
    char want_pd[64];
    const std::time_t mt = st.st_mtime;
    std::tm tm{};
    ::gmtime_r(&mt, &tm);
    std::snprintf(want_pd, sizeof want_pd, "##PD:%04d/%02d/%02d/%02d%02d:%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    // "##PD:" plus "yyyy/mm/dd/hhmm:ss" is 5 + 18 = 23 characters. The expected time is the
    // executable's modification time in UTC.
    EXPECT_EQ(m.pedigree[4].substr(0, 23), want_pd);

    ASSERT_EQ(m.data.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const merge_record& g = m.data[i];
        // A record with no comment carries eight blanks.
        EXPECT_EQ(g.commnt, "        ");
        EXPECT_EQ(g.time, t0 + 60 * static_cast<std::int32_t>(i));
        EXPECT_EQ(g.nlatmn, 2669 + static_cast<std::int32_t>(i));
        // With navigation alone, all five measurement slots of every record stay missing.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(g.mvalue[k], M);
    }
    // 45 30.5' S 170 15.25' W
    EXPECT_EQ(m.data[0].nlatpm, 5000);
    EXPECT_EQ(m.data[0].nlonmn, 11384);
    EXPECT_EQ(m.data[0].nlonpm, 7500);
    // This decodes the fixed-point position back to degrees. For the first record it gives about
    // -45.5083 and -170.2542.
    const double lat = (m.data[0].nlatmn + m.data[0].nlatpm / 10000.0) / 60.0 - 90.0;
    const double lon = (m.data[0].nlonmn + m.data[0].nlonpm / 10000.0) / 60.0 - 360.0;
    EXPECT_NEAR(lat, -(45 + 30.5 / 60), 1e-9);
    EXPECT_NEAR(lon, -(170 + 15.25 / 60), 1e-9);
}

TEST(Tolvard, BeginEndWindowRepeatedKeywordsAndATrailingArgument) {
    TempDir d;
    write_bytes(d.file("nav"), nav_bytes(track(6)));
    // The last BEG and SPDMIN win; "extra" at the end is never read.
    const RunResult r = tolvard(d, {"BEG", "990101", "0000", "NAVF", "nav", "TOLMF", "out.mrg", "SPDMIN",
                                    "5.", "BEG", "010101", "0001", "END", "010101", "0003", "SPDMIN",
                                    "5", "extra"});
    // An SPDMIN of "5" is printed in the statistics as 0.0005.
    EXPECT_EQ(r.out, "begin merge\n===========\nmerge complete\n" + statistics("0.0005"));
    EXPECT_EQ(r.status, 0);
    const merge_file m = decode_merge(read_file(d.file("out.mrg")));
    std::vector<std::int32_t> times;
    for (const auto& g : m.data) times.push_back(g.time - t0);
    // BEG 0001 and END 0003 keep the fixes at 60, 120 and 180 s of the six at 0 to 300 s, so both
    // ends of the window are inclusive.
    EXPECT_EQ(times, (std::vector<std::int32_t>{60, 120, 180}));
}

TEST(Tolvard, BeginAfterEveryFix) {
    TempDir d;
    write_bytes(d.file("nav"), nav_bytes(track(2)));
    const RunResult r = tolvard(d, {"NAVF", "nav", "TOLMF", "out.mrg", "BEG", "020101", "0000"});
    // The stop comes after the merge heading is printed, once the navigation file has been read
    // past every fix.
    EXPECT_EQ(r.out, "begin merge\n===========\nSTOP - begin date/time not found in nav file\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Tolvard, FailedReportIsAnError) {
    TempDir d;
    write_bytes(d.file("nav"), nav_bytes(track(2)));
    // Every write to /dev/full fails, so tolvard must notice the failed report and exit with
    // status 1 while naming the error on standard error.
    const RunResult r = tolvard(d, {"NAVF", "nav", "TOLMF", "out.mrg"}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tolvard: error writing standard output\n");
}

// Runs tolvard under a file-size limit of `kib` KiB, with the limit signal
// ignored so that writes past it fail instead of killing the program.
RunResult limited(const TempDir& d, int kib, const std::vector<std::string>& args) {
    RunOptions o;
    // Within bash -c, $0 is TOLVARD_PATH and "$@" holds the remaining arguments, so exec replaces
    // the shell with tolvard itself. trap '' XFSZ is needed because the default signal would kill
    // the process at the first write past the limit.
    o.args = {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(kib) + "; exec \"$0\" \"$@\"", TOLVARD_PATH};
    o.args.insert(o.args.end(), args.begin(), args.end());
    o.cwd = d.path();
    return run_program("/bin/bash", o);
}

TEST(Tolvard, MergeFileWriteFailureEndsWithStatistics) {
    struct Case { int fixes, kib; const char* message; std::size_t whole_records; };
    const Case cases[] = {
        // 1 KiB holds 25 whole records; record 26 fails near the end of the merge.
        {40, 1, "merge file write error (  27) mrec=    26 unit =  2\n", 25},
        // 200 KiB hold 5120; record 5121 fails with thousands of records still to come.
        {9000, 200, "merge file write error (  27) mrec=  5121 unit =  2\n", 5120},
    };
    for (const auto& c : cases) {
        TempDir d;
        std::vector<nav_fix> fixes = {header_record()};
        // Every fix sits at the same place, latitude 0 by the decoding used above, one minute
        // apart.
        for (int i = 0; i < c.fixes; ++i) fixes.push_back(fix_at(t0 + 60 * i, 5400, 0, 0, 0));
        write_bytes(d.file("nav"), nav_bytes(fixes));
        const RunResult r = limited(d, c.kib, {"NAVF", "nav", "TOLMF", "out.mrg"});
        EXPECT_EQ(r.out, "begin merge\n===========\n" + std::string(c.message) + statistics("0.0000"));
        EXPECT_EQ(r.status, 1);
        const merge_file m = decode_merge(read_file(d.file("out.mrg")));
        EXPECT_EQ(m.trailing_bytes, 0u);   // the cut-off record is gone
        // The whole-record count includes the pedigree records as well as the data records.
        ASSERT_EQ(m.pedigree.size() + m.data.size(), c.whole_records);
        // The last data record kept is the last whole one, so the times still run in one-minute
        // steps from t0 with no gap.
        EXPECT_EQ(m.data.back().time, t0 + 60 * static_cast<std::int32_t>(m.data.size() - 1));
    }
}

TEST(Tolvard, PedigreeWriteFailureStops) {
    TempDir d;
    write_bytes(d.file("nav"), nav_bytes(track(2)));
    std::string comments;
    // No argument names comment.file. The 40 lines, at 40 bytes each, are 1600 bytes, more than
    // the 1 KiB limit, so the write fails while the pedigree is being written and before any data.
    for (int i = 0; i < 40; ++i) comments += "a comment line of the cruise\n";
    d.write("comment.file", comments);
    const RunResult r = limited(d, 1, {"NAVF", "nav", "TOLMF", "out.mrg"});
    EXPECT_EQ(r.out, "STOP - cannot write the pedigree of merge file: out.mrg\n");
    EXPECT_EQ(r.status, 1);
}

// Navigation, depth, magnetics and gravity with the installed reference field.
TEST(Tolvard, MergesEverySeries) {
    TempDir d;
    std::vector<nav_fix> fixes = {header_record()};
    // The latitude is 6015 / 60 - 90 = 10.25 N. The longitude is 1245 / 60 - 360 = -339.25, which
    // is 20.75 E, and it moves 0.25 minute east each minute.
    for (int i = 0; i < 4; ++i) fixes.push_back(fix_at(t0 + 60 * i, 6015, 0, 1245, 2500 * i));   // 10.25 N 20.75 E, east
    write_bytes(d.file("nav"), nav_bytes(fixes));
    // With the one-hour offset, 23:00:30 and 23:01:00 on 001231 land at 30 and 60 s after t0 on
    // 010101.
    d.write("dep", "#%tz  1.00\n" + tolts_line("001231", {{23, 0, 30, 100}, {23, 1, 0, 3}}));   // an hour behind
    d.write("mag", tolts_line("010101", {{0, 0, 30, 45000}, {0, 1, 30, 45001}}));
    // The second gravity value carries the manual flag '-', and the third is 26 units above it,
    // more than the DGMAX of 10.
    d.write("grv", gravity_header() + tolts_line("010101", {{0, 0, 0, 5234}, {0, 1, 0, 5234, '-'},
                                                            {0, 2, 0, 5260}, {0, 3, 0, 5261}}, 'g'));
    RunOptions o;
    o.args = {"NAVF", "nav", "TOLMF", "out.mrg", "DEPF", "dep", "MAGF", "mag", "GRVF", "grv", "DGMAX", "10."};
    o.cwd = d.path();
    // Points tolvard at the coefficient files in the source tree instead of any installed copy.
    o.env["TOLVARD_MAGFLD"] = UNDERWAY_SOURCE_DIR "/data/magfld/";
    const RunResult r = run_program(TOLVARD_PATH, o);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string tail = "merge complete\n"
                             "1 reset grav comparisons (t gap)\n"
                             "1 points removed due to manual flagging\n"
                             "1 points flagged exceeding deltagtotmax\n"
                             "0 points flagged exceeding etvosmax\n"
                             "0.0000 all grav anomalys below this speed removed\n"
                             "0 points flagged due to too slow speed\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
    EXPECT_EQ(r.out.rfind("begin merge\n===========\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("DEP: tz=   1.00\n"), std::string::npos) << r.out;

    const merge_file m = decode_merge(read_file(d.file("out.mrg")));
    // There are six records: the four fixes at 0, 60, 120 and 180 s, plus the depth and magnetics
    // values at 30 and 90 s, which fall between fixes.
    ASSERT_EQ(m.data.size(), 6u);
    // The anomalies are pinned: the reference field of igrf2000 at 2001.0,
    // interpolated in the cell 10-11 N 20-21 E, is 34602.41 and 34602.69 nT
    // at 20.7521 and 20.7563 E, within 0.02 nT of the same interpolation of an
    // independent double-precision synthesis of IGRF-14 (34602.40, 34602.67);
    // the anomaly is 450000 - 346024.14 = 103975.86, truncated.
    struct want { std::int32_t dt, nlonpm, depth, total, anomaly, gravity; bool free_air; };
    // At 30 s, nlonpm is 1250, halfway between the fixes at 0 and 2500, so between fixes the
    // position is interpolated in time.
    const want w[] = {
        {0, 0, M, M, M, 978031, true},
        {30, 1250, 1333, 450000, 103975, M, false},
        {60, 2500, 40, M, M, 978031, false},     // flagged
        {90, 3750, M, 450010, 103983, M, false},
        {120, 5000, M, M, M, 978057, false},     // 26 mGal jump
        {180, 7500, M, M, M, 978058, true},
    };
    for (std::size_t i = 0; i < std::size(w); ++i) {
        const merge_record& g = m.data[i];
        EXPECT_EQ(g.time, t0 + w[i].dt) << i;
        EXPECT_EQ(g.nlatmn, 6015) << i;
        EXPECT_EQ(g.nlonmn, 1245) << i;
        EXPECT_EQ(g.nlonpm, w[i].nlonpm) << i;
        EXPECT_EQ(g.mvalue[0], w[i].depth) << i;
        EXPECT_EQ(g.mvalue[1], w[i].total) << i;
        EXPECT_EQ(g.mvalue[2], w[i].anomaly) << i;
        EXPECT_EQ(g.mvalue[3], w[i].gravity) << i;
        // Only whether the last slot is present is checked, not its value.
        EXPECT_EQ(g.mvalue[4] != M, w[i].free_air) << i;
    }
    // One diagnostic line per magnetics value: the place, the year, the field, the anomaly.
    EXPECT_EQ(r.err, " 10.2500 20.7521 2001.00000 34602.41 103975\n"
                     " 10.2500 20.7563 2001.00000 34602.69 103983\n");
}

// A cruise of 2026 merges in both reference-field modes; only "date" follows
// the field of 2026, and a cruise past 2030 has no field in that mode.
// The anomalies are pinned. At 30 N 30 W the reference field is 39767.57 nT
// at 2001.0 and 39196.34 nT at 2026.16394 (day 60 / 366); at 30.0083 and
// 30.0167 N it is interpolated towards 31 N. Each figure is within 0.01 nT of
// the same interpolation of an independent double-precision synthesis of IGRF-14.
TEST(Tolvard, ReferenceFieldModes) {
    // The timestamp 1772323200 is already given in the comment as 2026-03-01 00:00:00 UTC.
    const std::int32_t t2026 = 1772323200;   // 2026-03-01 00:00:00
    struct Case {
        const char* what; std::int32_t t; const char* yymmdd; const char* magref; bool completes;
        std::int32_t anomaly[3];   // at 0, 30 and 60 s: 30, 30.0083 and 30.0167 N
        const char* diagnostics;
    };
    const char* const at_2001 = " 30.0000 -30.0000 2001.00000 39767.57 52324\n"
                                " 30.0083 -30.0000 2001.00000 39771.99 52280\n"
                                " 30.0167 -30.0000 2001.00000 39776.42 52235\n";
    const Case cases[] = {
        {"2026, default", t2026, "260301", nullptr, true, {52324, 52280, 52235}, at_2001},
        {"2026, 2001 given", t2026, "260301", "2001", true, {52324, 52280, 52235}, at_2001},
        {"2026, date", t2026, "260301", "date", true, {58036, 57992, 57947},
         " 30.0000 -30.0000 2026.16394 39196.34 58036\n"
         " 30.0083 -30.0000 2026.16394 39200.80 57992\n"
         " 30.0167 -30.0000 2026.16394 39205.27 57947\n"},
        {"2031, default", 1930089600, "310301", nullptr, true, {52324, 52280, 52235}, at_2001},
        {"2031, date", 1930089600, "310301", "date", false, {}, nullptr},
    };
    for (const auto& c : cases) {
        TempDir d;
        std::vector<nav_fix> fixes;
        // 7200 / 60 - 90 = 30 N and 19800 / 60 - 360 = -30, which is 30 W. Each fix adds one
        // minute of latitude.
        for (int i = 0; i < 3; ++i) fixes.push_back(fix_at(c.t + 60 * i, 7200 + i, 0, 19800, 0));   // 30 N 30 W
        write_bytes(d.file("nav"), nav_bytes(fixes));
        // Three magnetics values at 0, 30 and 60 s against fixes at 0, 60 and 120 s give four
        // records. The anomaly at 0 s is 450000 - 397675.7 = 52324.3, truncated to 52324, in the
        // 2001 mode, and 450000 - 391963.4, giving 58036, in the date mode.
        d.write("mag", tolts_line(c.yymmdd, {{0, 0, 0, 45000}, {0, 0, 30, 45000}, {0, 1, 0, 45000}}));
        RunOptions o;
        o.args = {"NAVF", "nav", "TOLMF", "out.mrg", "MAGF", "mag"};
        if (c.magref != nullptr) o.args.insert(o.args.end(), {"MAGREF", c.magref});
        o.cwd = d.path();
        o.env["TOLVARD_MAGFLD"] = UNDERWAY_SOURCE_DIR "/data/magfld/";
        const RunResult r = run_program(TOLVARD_PATH, o);
        const merge_file m = decode_merge(read_file(d.file("out.mrg")));
        bool rf = false;
        for (const auto& p : m.pedigree) rf = rf || p.rfind("##RF:", 0) == 0;
        // A "##RF:" pedigree record appears only when MAGREF is "date".
        EXPECT_EQ(rf, c.magref != nullptr && std::string(c.magref) == "date") << c.what;
        if (!c.completes) {
            EXPECT_EQ(r.status, 1) << c.what;
            // In date mode a cruise in 2031 has no reference field, so the run must stop before
            // "merge complete".
            EXPECT_NE(r.out.find("IS NOT WITHIN LIMITS"), std::string::npos) << c.what << r.out;
            EXPECT_EQ(r.out.find("merge complete"), std::string::npos) << c.what;
            continue;
        }
        ASSERT_EQ(r.status, 0) << c.what << r.out << r.err;
        ASSERT_EQ(m.data.size(), 4u) << c.what;   // the fixes at 0, 60, 120 s and the value at 30 s
        for (std::size_t i = 0; i < m.data.size(); ++i) {
            const auto& g = m.data[i];
            // Records 0 to 2 are at 0, 30 and 60 s and carry anomalies. Record 3 is the fix at 120
            // s, which has no magnetics value.
            EXPECT_EQ(g.time, c.t + (i < 3 ? 30 * static_cast<std::int32_t>(i) : 120)) << c.what;
            EXPECT_EQ(g.mvalue[2], i < 3 ? c.anomaly[i] : M) << c.what << ", record " << i;
        }
        EXPECT_EQ(r.err, c.diagnostics) << c.what;
    }
}

TEST(Tolvard, IgnflagsKeepsFlaggedAnomalies) {
    struct Case { std::vector<std::string> extra; const char* flag_line; bool kept; };
    // The last IGNFLAGS given wins, and leaving it out behaves like "off".
    const Case cases[] = {
        {{}, "1 points removed due to manual flagging\n", false},
        {{"IGNFLAGS", "off"}, "1 points removed due to manual flagging\n", false},
        {{"IGNFLAGS", "on"}, "0 points removed due to manual flagging\n", true},
        {{"IGNFLAGS", "on", "IGNFLAGS", "off"}, "1 points removed due to manual flagging\n", false},
    };
    for (const auto& c : cases) {
        TempDir d;
        write_bytes(d.file("nav"), nav_bytes(track(3)));
        d.write("grv", gravity_header() + tolts_line("010101", {{0, 0, 0, 5234}, {0, 1, 0, 5234, '-'}}, 'g'));
        std::vector<std::string> args = {"NAVF", "nav", "TOLMF", "out.mrg", "GRVF", "grv"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RunResult r = tolvard(d, args);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.flag_line), std::string::npos) << r.out;
        const merge_file m = decode_merge(read_file(d.file("out.mrg")));
        ASSERT_EQ(m.data.size(), 3u);
        // The flagged value's gravity is kept either way; only the final slot depends on IGNFLAGS.
        EXPECT_EQ(m.data[1].mvalue[3], 978031);
        EXPECT_EQ(m.data[1].mvalue[4] != M, c.kept) << r.out;
    }
}

} // namespace
