// pellum on damaged and hostile input: each run ends with its documented
// status and a plain message, never a crash or a hang; damage inside a log
// costs only the lines it hit, and what was written before a failure stays whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

// Readings 1000..1019 at 0 ms, plausible counts (5.0 mgal/count, 856000.0 mgal).
std::string clean_log(const std::string& end = "\n") {
    std::string s;
    char line[64];
    for (int k = 0; k < 20; ++k) {
        std::snprintf(line, sizeof line, "%d 0 %d", 1000 + k, 24800 + k % 7);
        s += line + end;
    }
    return s;
}

// The clean log with `line` put in before the line of reading `before`.
std::string log_with(const std::string& line, int before) {
    const std::string log = clean_log();
    const std::size_t at = log.find(std::to_string(before) + " 0 ");
    return log.substr(0, at) + line + log.substr(at);
}

// The clean log with the line of reading `k` (1000..1019) replaced by `line`.
std::string log_replacing(int k, const std::string& line) {
    const std::string log = clean_log();
    const std::size_t at = log.find(std::to_string(k) + " 0 ");
    return log.substr(0, at) + line + log.substr(log.find('\n', at) + 1);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct MalformedCase {
    const char* name;
    std::vector<std::string> args;
    std::string log;
    std::string stdin_path;        // instead of the log, when set
    std::string calibration;       // the calibration file's text, or one of the paths below
    int status;
    std::string err_part;          // a message the run must give; empty: none required
    bool same_as_clean;            // output identical to the clean log's
    std::string out_part;          // otherwise: a text the output must hold
};

TEST(PellumMalformed, EveryRunEndsWithItsStatusAndAPlainMessage) {
    TempDir dir;
    const std::string good_calibration = "# meter 228\n5.0 856000.0\n";
    const std::string nul("\0", 1);
    // Calibration paths that give no file: a folder, a name that is not there,
    // and a path that runs through a plain file (run as root, permission bits
    // would not stop a read, so these are the failures that can be shown).
    const std::string folder = dir.path();
    const std::string missing = dir.file("no-such-calibration");
    const std::string through_a_file = dir.write("plain", "5.0 856000.0\n") + "/BGM3_calibrations";

    const std::vector<MalformedCase> cases = {
        {"empty log", {"-S1"}, "", "/dev/null", good_calibration, 0, "", false, ""},
        {"empty log, time-series output", {"-U"}, "", "/dev/null", good_calibration, 0, "", false,
         "## end of tolts file.\n"},
        // The header went out before the log was read, and stays whole.
        {"a folder as the log", {"-U"}, "", dir.path(), good_calibration, 1,
         "pellum: cannot read input: Is a directory\n", false, "# data bias:"},
        {"truncated last line", {"-S1"}, clean_log() + "1020 0 248", "", good_calibration, 0,
         "Wild count at record i= 20, counts= 248.000000\n", false, "1017.000000"},
        {"binary garbage", {"-S1"}, log_with("\x89PNG\r\n\x1a\n\xff\xfe\x80 \x01\x7f\n", 1010), "",
         good_calibration, 0, "", true, ""},
        {"a line of 100,000 characters", {"-S1"}, log_replacing(1005, "1005 0 24800" + std::string(100000, 'x') + "\n"),
         "", good_calibration, 0, "", false, "1005.000000"},
        {"NUL bytes", {"-S1"}, log_with(nul + "1200 0 1\n", 1003) + "1020 0 24800" + nul + " 7\n", "",
         good_calibration, 0, "", false, "1017.000000"},
        {"CRLF line ends", {"-S1"}, clean_log("\r\n"), "", good_calibration, 0, "", true, ""},
        {"counts out of range", {"-S1"}, log_replacing(1004, "1004 0 1e400\n"), "", good_calibration, 0,
         "Wild count at record i= 4, counts= inf\n", false, "1007.000000 980000.000000"},
        {"counts that are not numbers", {"-S1"}, log_replacing(1004, "1004 0 nan\n"), "", good_calibration, 0,
         "Wild count at record i= 4, counts= nan\n", false, "1007.000000 980000.000000"},
        // Times beyond 32-bit seconds (after 2038-01-19) are no readings of this log.
        {"times beyond 2038", {"-S1"}, log_with("2147483648 0 24800\n99999999999 0 24800\n1e400 0 24800\n", 1010),
         "", good_calibration, 0, "", true, ""},
        {"a window beyond 2038", {"-S1", "-B400101", "-E400102"}, clean_log(), "", good_calibration, 0, "",
         false, ""},
        {"a malformed window time", {"-B4001"}, clean_log(), "", good_calibration, 247,
         "Need to enter at least the YYMMDD for begin time.\n", false, ""},
        {"a month out of range", {"-E401301"}, clean_log(), "", good_calibration, 247,
         "You need to enter at least the YYMMDD for end time.\n", false, ""},
        {"a calibration file of garbage", {"-S1"}, clean_log(), "", "\x01\x02\xff\xfe garbage bytes\n" + nul + "9 9 9 9 9 9\n",
         0, "", true, ""},
        // A calibration that cannot be read is no calibration: said, with the file
        // and the reason, and the defaults used.
        {"a folder as the calibration file", {"-S1"}, clean_log(), "", folder, 0,
         "Read Error: Is a directory\npellum: " + folder + ": Is a directory\n", true, ""},
        {"a missing calibration file", {"-S1"}, clean_log(), "", missing, 0,
         "Open Error: No such file or directory\npellum: " + missing + ": No such file or directory\n",
         true, ""},
        {"a calibration path through a plain file", {"-S1"}, clean_log(), "", through_a_file, 0,
         "Open Error: Not a directory\npellum: " + through_a_file + ": Not a directory\n", true, ""},
    };

    const std::string calibration_file = dir.write("BGM3_calibrations", good_calibration);
    std::string clean_out;
    {
        RunOptions o;
        o.args = {"-S1"};
        o.stdin_text = clean_log();
        o.env["PELLUM_CALIBRATION"] = calibration_file;
        o.cwd = dir.path();
        const RunResult r = run_program(PELLUM_PATH, o);
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.err, "");
        clean_out = r.out;
        ASSERT_TRUE(has(clean_out, "1017.000000"));
    }

    for (const MalformedCase& c : cases) {
        RunOptions o;
        o.timeout_seconds = 30;
        o.args = c.args;
        o.stdin_text = c.log;
        o.stdin_path = c.stdin_path;
        o.cwd = dir.path();
        const bool a_path = c.calibration == folder || c.calibration == missing ||
                            c.calibration == through_a_file;
        o.env["PELLUM_CALIBRATION"] = a_path ? c.calibration : dir.write("calibration", c.calibration);
        const RunResult r = run_program(PELLUM_PATH, o);
        EXPECT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.signal, 0) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        if (!c.err_part.empty()) {
            EXPECT_TRUE(has(r.err, c.err_part)) << c.name << ": " << r.err;
        }
        if (c.same_as_clean) {
            EXPECT_EQ(r.out, clean_out) << c.name;
        } else if (!c.out_part.empty()) {
            EXPECT_TRUE(has(r.out, c.out_part)) << c.name << ": " << r.out;
        } else {
            EXPECT_EQ(r.out, "") << c.name;   // no reading, or stopped before any output
        }
    }
}

} // namespace
