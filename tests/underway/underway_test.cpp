// underway on the bundled sample and on copies of it: every stage's output
// and the summary; a damaged input leaves only the .partial folder; a
// finished folder is never replaced without --force; -j; --help, --version.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"

namespace fs = std::filesystem;

namespace {

// UNDERWAY_SOURCE_DIR comes from the build, so the sample is read in place from the source tree.
const std::string sample = std::string(UNDERWAY_SOURCE_DIR) + "/data/sample";

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A cruise file over the sample's files (copied into `dir` when `copy`).
std::string sample_cruise(const TempDir& dir, const std::string& extra = "") {
    // Writes s.cruise in dir, naming each sample file by its absolute path so nothing is copied.
    // Any extra lines are appended after spdmin. The value that dir.write returns is passed on as
    // the cruise file path.
    return dir.write("s.cruise",
                     "# the bundled sample\n"
                     "survey = SAMPLE\n"
                     "navigation = " + sample + "/navigation.nav\n"
                     "depth = " + sample + "/depth.tolts\n"
                     "magnetics = " + sample + "/magnetics.tolts\n"
                     "gravity_log = " + sample + "/gravity.log\n"
                     "calibration = " + sample + "/BGM3_calibrations\n"
                     "met = " + sample + "/arvo.met\n"
                     "centrebeam = " + sample + "/centrebeam.txt\n"
                     "spdmin = 2\n" + extra);
}

// Runs underway with TOLVARD_MAGFLD set to the sample's magfld folder and no working directory
// set, so the cruise file's paths must stand on their own.
RunResult underway(const std::vector<std::string>& args) {
    RunOptions o;
    o.args = args;
    o.env["TOLVARD_MAGFLD"] = std::string(UNDERWAY_SOURCE_DIR) + "/data/magfld";
    return run_program(UNDERWAY_PATH, o);
}

}  // namespace

// A successful run must leave only the final folder: no .partial, no work folder, every stage's
// output and the logs under logs/.
TEST(Underway, SampleRunWritesEveryStagesOutputAndTheSummary) {
    TempDir dir;
    const std::string out = dir.file("out");
    const RunResult r = underway({sample_cruise(dir), out});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_FALSE(fs::exists(out + ".partial"));
    EXPECT_FALSE(fs::exists(out + "/work"));
    for (const char* f : {"gravity.tolts", "merge.mrg", "merge-summary.txt", "merge.csv", "winds.csv",
                          "centrebeam.filtered", "summary.txt", "logs/tolvard.log", "logs/sorvane.log",
                          "logs/marvik.log", "logs/mrglist.log"})
        EXPECT_TRUE(fs::exists(out + "/" + f)) << f;
    const std::string summary = read_file(out + "/summary.txt");
    // What underway prints on stdout is exactly the summary file.
    EXPECT_EQ(r.out, summary);
    EXPECT_TRUE(has(summary, "navimport    skipped  navigation file given"));
    EXPECT_TRUE(has(summary, "gravity      ok"));
    EXPECT_TRUE(has(summary, "tolvard      ok"));
    // These counts belong to the bundled sample and change if its data change.
    EXPECT_TRUE(has(summary, "    64 points flagged due to too slow speed"));   // the cleaning statistics
    EXPECT_TRUE(has(summary, "    data records               21009"));
    EXPECT_TRUE(has(summary, "mean magnetic anomaly "));
    EXPECT_TRUE(has(summary, "6523 records, 10 spikes commented out (threshold 100 m, window 7)"));
    EXPECT_TRUE(has(summary, "highest relative wind 15.39 (column rel_speed_ms)"));   // from sorvane -c's table
    EXPECT_TRUE(has(read_file(out + "/winds.csv"), "rel_speed_ms"));
    // No header file in this cruise: pellum's warning is counted once, not once a day.
    EXPECT_TRUE(has(summary, "  1 x gravity: no gravity header given: the default header may not have the meter's scale factor"));
    // The three wild meter counts are summed over all gravity days into one line.
    EXPECT_TRUE(has(summary, "  3 x gravity: wild meter count"));
    EXPECT_FALSE(has(summary, "FILE TIME ERROR"));
    EXPECT_TRUE(has(summary, "summary: " + out + "/summary.txt"));
    // The merge is made in date mode unless the cruise file says otherwise.
    EXPECT_TRUE(has(read_file(out + "/merge.mrg"), "##RF:IGRF-14 at the date of each value"));

    // A second run does not touch the finished folder without --force.
    const std::string before = read_file(out + "/summary.txt");
    // Without --force, an existing finished folder stops the run with status 1, the summary stays
    // the same byte for byte, and no .partial is started.
    const RunResult again = underway({dir.file("s.cruise"), out});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(has(again.err, "underway: the output folder " + out + " exists; --force replaces it")) << again.err;
    EXPECT_EQ(read_file(out + "/summary.txt"), before);
    EXPECT_FALSE(fs::exists(out + ".partial"));

    // With --force it is replaced, from a folder of its own until the end.
    const RunResult forced = underway({"--force", "-j", "1", dir.file("s.cruise"), out});
    // The replacement is built in its own folder and must still succeed with -j 1.
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(read_file(out + "/gravity.tolts"), read_file(dir.file("out/gravity.tolts")));
    // The gravity days report the -j value they ran with.
    EXPECT_TRUE(has(forced.out, "days filtered, 1 at a time"));
}

// Cutting the last 10 bytes of the navigation file makes tolvard fail. The final folder must never
// appear, while .partial keeps the summary marked failed and the gravity output of the stage
// before it.
TEST(Underway, ADamagedInputStopsTheRunAndLeavesOnlyThePartialFolder) {
    TempDir dir;
    // A navigation file cut inside its last record: tolvard stops on it.
    const std::string nav = read_file(sample + "/navigation.nav");
    dir.write("cut.nav", nav.substr(0, nav.size() - 10));
    std::string text = read_file(sample_cruise(dir));
    // The sample path is replaced by the relative name cut.nav, which the run finds in dir.
    text.replace(text.find(sample + "/navigation.nav"), (sample + "/navigation.nav").size(), "cut.nav");
    dir.write("s.cruise", text);
    const std::string out = dir.file("out");
    const RunResult r = underway({dir.file("s.cruise"), out});
    EXPECT_EQ(r.status, 1);
    // The failure message names the stage, its exit status and its log inside the .partial folder.
    EXPECT_TRUE(has(r.err, "underway: stage tolvard failed: it ended with status 1; see " + out +
                               ".partial/logs/tolvard.log")) << r.err;
    EXPECT_FALSE(fs::exists(out));
    ASSERT_TRUE(fs::exists(out + ".partial/summary.txt"));
    EXPECT_TRUE(has(read_file(out + ".partial/summary.txt"), "tolvard      failed"));
    EXPECT_TRUE(fs::exists(out + ".partial/gravity.tolts"));   // the stages before it stay for inspection

    // The unfinished folder is kept until --force.
    const RunResult again = underway({dir.file("s.cruise"), out});
    EXPECT_EQ(again.status, 1);
    // A kept .partial folder also blocks a plain rerun.
    EXPECT_TRUE(has(again.err, "(kept for inspection); remove it or use --force")) << again.err;
    // With the full sample restored and --force given, the run succeeds and the .partial folder is
    // gone.
    dir.write("s.cruise", read_file(sample_cruise(dir)));
    const RunResult fixed = underway({"--force", dir.file("s.cruise"), out});
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_FALSE(fs::exists(out + ".partial"));
    EXPECT_TRUE(fs::exists(out + "/merge.mrg"));
}

// A folder that already holds the test's own file is refused even with --force. The file stays
// untouched and no .partial is made beside it.
TEST(Underway, ForceNeverReplacesAFolderItDidNotWrite) {
    TempDir dir;
    const std::string out = dir.file("precious");
    fs::create_directory(out);
    dir.write("precious/thesis.tex", "years of work");
    const RunResult r = underway({"--force", sample_cruise(dir), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "was not written by underway; it is not replaced, not even with --force")) << r.err;
    EXPECT_EQ(read_file(out + "/thesis.tex"), "years of work");
    EXPECT_FALSE(fs::exists(out + ".partial"));
}

// A cruise with only met data and an empty gravity log still succeeds. Each stage that lacks input
// is reported skipped together with the key that would feed it, and sorvane still writes
// winds.csv.
TEST(Underway, AbsentInputsSkipTheirStages) {
    TempDir dir;
    dir.write("empty.log", "");
    const std::string cruise =
        dir.write("m.cruise", "survey = MET\nmet = " + sample + "/arvo.met\ngravity_log = empty.log\n");
    const RunResult r = underway({cruise, dir.file("out")});
    ASSERT_EQ(r.status, 0) << r.err;
    // A meter log without a reading still gives a series, with its header.
    EXPECT_TRUE(has(r.out, "0 minutes of gravity in gravity.tolts"));
    // The empty log still yields a gravity series with its header.
    EXPECT_TRUE(has(read_file(dir.file("out/gravity.tolts")), "# BGM-3 meter serial"));
    EXPECT_TRUE(has(r.out, "tolvard      skipped  no navigation (keys navigation or gps)"));
    EXPECT_TRUE(has(r.out, "mrglist      skipped  no merge file"));
    EXPECT_TRUE(has(r.out, "marvik       skipped  no centre-beam records (key centrebeam)"));
    EXPECT_TRUE(has(r.out, "sorvane      ok"));
    EXPECT_TRUE(fs::exists(dir.file("out/winds.csv")));
}

// With UNDERWAY_BINDIR pointing at an empty folder, the run still ends with status 0. Each missing
// program turns its stage into a skip that names the folder, and the summary counts the missing
// program as a warning.
TEST(Underway, ProgramsFromTheOverrideFolder) {
    // A folder without the suite's programs: every stage is skipped and named.
    TempDir dir;
    RunOptions o;
    o.args = {sample_cruise(dir), dir.file("out")};
    o.env["UNDERWAY_BINDIR"] = dir.path();
    const RunResult r = run_program(UNDERWAY_PATH, o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "gravity      skipped  program pellum not found in " + dir.path()));
    EXPECT_TRUE(has(r.out, "1 x underway: a program of the suite is not installed: tolvard"));
}

TEST(Underway, CommandLine) {
    RunOptions h;
    h.args = {"--help"};
    const RunResult help = run_program(UNDERWAY_PATH, h);
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 checks that the help text starts with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: underway ", 0), 0u);
    EXPECT_TRUE(has(help.out, "see underway(1)"));
    h.args = {"--version"};
    const RunResult version = run_program(UNDERWAY_PATH, h);
    EXPECT_EQ(version.status, 0);
    // The version line must match exactly, with UNDERWAY_VERSION taken from the build.
    EXPECT_EQ(version.out, "underway (underway) " UNDERWAY_VERSION "\n");

    RunOptions full;
    full.args = {"--help"};
    // Every write to /dev/full fails, so even --help must report the failure and exit 1 rather
    // than 0.
    full.stdout_path = "/dev/full";
    const RunResult f = run_program(UNDERWAY_PATH, full);
    EXPECT_EQ(f.status, 1);
    EXPECT_TRUE(has(f.err, "cannot write to standard output"));

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each usage error ends with status 1, a message on stderr and nothing on stdout. "-jx" checks
    // a value attached to the option, and "a -j" checks an option missing its value.
    const std::vector<Case> cases = {
        {{}, "one cruise file and at most one output folder"},
        {{"a", "b", "c"}, "one cruise file and at most one output folder"},
        {{"-j", "0", "a"}, "-j wants a number of jobs from 1 to 256, not \"0\""},
        {{"-jx", "a"}, "-j wants a number of jobs from 1 to 256, not \"x\""},
        {{"a", "-j"}, "-j needs a number of jobs"},
        {{"--forse", "a"}, "unknown option --forse"},
        {{"/nonexistent/c.cruise"}, "cannot read cruise file /nonexistent/c.cruise: No such file or directory"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.args = c.args;
        const RunResult r = run_program(UNDERWAY_PATH, o);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// navimport runs alongside the gravity days; a stand-in takes its place here
// (it copies the sample's navigation file and prints a summary like its own).
TEST(Underway, TheGpsLogBecomesTheNavigationAlongsideTheGravityDays) {
    TempDir dir;
    const std::string bin = dir.file("bin");
    fs::create_directory(bin);
    // The bin folder links to the real programs and adds a shell script named navimport.
    // UNDERWAY_BINDIR makes underway use this folder.
    for (const char* p : {PELLUM_PATH, TOLVARD_PATH, MRGLIST_PATH, SORVANE_PATH, MARVIK_PATH})
        fs::create_symlink(p, bin + "/" + fs::path(p).filename().string());
    // Writes a navimport script that takes its last argument as the file to write, logs all
    // arguments to stderr, copies the sample navigation there, prints two summary lines and exits
    // with the given status. owner_all makes it executable.
    const auto stand_in = [&](int status) {
        dir.write("bin/navimport",
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do out=$a; done\n"   // the last word: the navigation file to write
                  "echo \"args $*\" >&2\n"
                  "cp " + sample + "/navigation.nav \"$out\" || exit 9\n"
                  "echo 'fixes kept                  7030' >&2\n"
                  "echo 'dropped, too fast           1' >&2\n"
                  "exit " + std::to_string(status) + "\n");
        fs::permissions(bin + "/navimport", fs::perms::owner_all);
    };
    stand_in(0);
    std::string text = read_file(sample_cruise(dir, "gps_smoothing = 30\ngps_interval = 60\n"));
    // The navigation key becomes gps, so the sample navigation file is the gps input, with the
    // smoothing and interval settings appended.
    text.replace(text.find("navigation = "), std::string("navigation = ").size(), "gps = ");
    dir.write("s.cruise", text);
    RunOptions o;
    o.args = {dir.file("s.cruise"), dir.file("out")};
    o.env["UNDERWAY_BINDIR"] = bin;
    o.env["TOLVARD_MAGFLD"] = std::string(UNDERWAY_SOURCE_DIR) + "/data/magfld";
    const RunResult r = run_program(UNDERWAY_PATH, o);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(has(r.out, "navimport    ok"));
    // navimport's stderr lines reach the summary indented by four spaces.
    EXPECT_TRUE(has(r.out, "    fixes kept                  7030\n    dropped, too fast           1\n"));
    EXPECT_TRUE(has(read_file(dir.file("out/logs/navimport.log")),
                    "args -s 30 -i 60 " + sample + "/navigation.nav " + dir.file("out.partial/navigation.nav")));
    EXPECT_EQ(read_file(dir.file("out/navigation.nav")), read_file(sample + "/navigation.nav"));
    // The merge on the imported navigation counts the same records as the direct navigation run.
    EXPECT_TRUE(has(r.out, "    data records               21009"));   // merged on the imported navigation

    // A failed import stops the run once the gravity days are done, naming its log.
    stand_in(3);
    o.args = {dir.file("s.cruise"), dir.file("out2")};
    const RunResult f = run_program(UNDERWAY_PATH, o);
    EXPECT_EQ(f.status, 1);
    EXPECT_TRUE(has(f.err, "stage navimport failed: it ended with status 3; see " + dir.file("out2.partial/logs/navimport.log")))
        << f.err;
    EXPECT_FALSE(fs::exists(dir.file("out2")));
    EXPECT_FALSE(fs::exists(dir.file("out2.partial/merge.mrg")));
}

// -j bounds the gravity days that run at once: a stand-in pellum notes how
// many of its kind are running when it starts.
TEST(Underway, DaysRunAtMostJobsAtATime) {
    TempDir dir;
    const std::string bin = dir.file("bin");
    fs::create_directory(bin);
    fs::create_directory(dir.file("running"));
    // The pellum script marks itself running with a file named by its process id, appends the
    // number of running copies to counts, and sleeps 0.3 s so that runs at the same time overlap.
    // It then drains stdin and prints a minimal series with a header and an end line.
    dir.write("bin/pellum",
              "#!/bin/sh\n"
              "touch " + dir.file("running") + "/$$\n"
              "ls " + dir.file("running") + " | wc -l >>" + dir.file("counts") + "\n"
              "sleep 0.3\n"
              "rm " + dir.file("running") + "/$$\n"
              "cat >/dev/null\n"
              "printf '# BGM-3 meter\\n\\n## end of tolts file.\\n'\n");
    fs::permissions(bin + "/pellum", fs::perms::owner_all);
    std::string log;
    // One reading 3600 s after each of six starts spaced 86400 s apart splits the log into six
    // days.
    for (int day = 0; day < 6; ++day) log += std::to_string(1740787200 + day * 86400 + 3600) + " 0 24000\n";
    dir.write("g.log", log);
    const std::string cruise = dir.write("g.cruise", "survey = G\ngravity_log = g.log\n");
    for (const char* jobs : {"1", "2", "4"}) {
        // counts is removed before each -j value, so each tally covers one run only.
        fs::remove(dir.file("counts"));
        RunOptions o;
        o.args = {"-j", jobs, cruise, dir.file(std::string("out") + jobs)};
        o.env["UNDERWAY_BINDIR"] = bin;
        const RunResult r = run_program(UNDERWAY_PATH, o);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(has(r.out, std::string("6 days filtered, ") + jobs + " at a time"));
        int most = 0, runs = 0;
        const std::string counts = read_file(dir.file("counts"));
        // Each line of counts is one pellum start and holds how many copies were running at that
        // moment.
        for (std::size_t p = 0, e; (e = counts.find('\n', p)) != std::string::npos; p = e + 1) {
            most = std::max(most, std::stoi(counts.substr(p, e - p)));
            ++runs;
        }
        EXPECT_EQ(runs, 6);
        // No start may ever see more copies running than -j allows.
        EXPECT_LE(most, std::stoi(jobs));
        if (std::string(jobs) != "1") {
            // Above -j 1, at least two days must actually have run side by side.
            EXPECT_GE(most, 2);   // and they do run side by side
        }
    }
}
