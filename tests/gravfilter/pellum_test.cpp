// End-to-end tests of pellum: command line, log reading, filtering, output.
// Every run gets its own folder (pellum reads grav_tolts.header from the
// current folder) and a calibration file of 5.0 mgal/count and 856000.0 mgal,
// under which counts from 8800 to 48800 are plausible.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filters.h"
#include "pellum.h"
#include "run_program.h"

namespace {

constexpr long day251 = 842054400;   // 1996-09-07 00:00:00 UTC, day of year 251

class Pellum {
public:
    Pellum() { calibration_ = dir_.write("BGM3_calibrations", "# meter 228\n5.0 856000.0\n"); }
    RunResult run(const std::vector<std::string>& args, const std::string& log,
                  const std::string& stdout_path = "") const {
        RunOptions o;
        o.args = args;
        o.stdin_text = log;
        if (log.empty()) o.stdin_path = "/dev/null";
        o.env["PELLUM_CALIBRATION"] = calibration_;
        o.cwd = dir_.path();
        o.stdout_path = stdout_path;
        return run_program(PELLUM_PATH, o);
    }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string calibration_;
};

// One reading a second from `start`, at 0 ms, counts from `counts(k)`.
std::string one_second_log(long start, int count, const std::function<double(int)>& counts) {
    std::string s;
    char line[100];
    for (int k = 0; k < count; ++k) {
        std::snprintf(line, sizeof line, "%ld 0 %.4f\n", start + k, counts(k));
        s += line;
    }
    return s;
}

std::string steady_log(long start, int count) {
    return one_second_log(start, count, [](int k) { return 24800.0 + (k % 7); });
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    for (std::size_t q; (q = text.find('\n', p)) != std::string::npos; p = q + 1)
        lines.push_back(text.substr(p, q - p));
    if (p < text.size()) lines.push_back(text.substr(p));
    return lines;
}

// The first column of each plain output line.
std::vector<std::string> time_column(const std::string& out) {
    std::vector<std::string> times;
    for (const auto& l : lines_of(out)) times.push_back(l.substr(0, l.find(' ')));
    return times;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const char* const usage_text =
    "\npellum (version 0.0)\n"
    "\nusage: pellum [-DJBESAYMUCNXFQV]\n\n"
    "  -Dndec : Decimation factor             [1]\n"
    "  -Jjday : Julian day of interest        [all input]\n"
    "  -B     : Beginning time (default is in YYMMDDHHMMSS format)\n"
    "           enter -Bj (or -BJ) to consider the time in decimal\n"
    "           Julian days [Julian days NOT YET SUPPORTED]\n"
    "  -E     : Ending time (default is in YYMMDDHHMMSS format)\n"
    "           enter -Ej (or -EJ) to consider the time in decimal\n"
    "           Julian days [Julian days NOT YET SUPPORTED]\n"
    "  -Sstdv : Std dev of gaussian filter (in samples)  [99]\n"
    "  -A     : Antialias with 20-sec std. dev. Gaussian before filtering [OFF]\n"
    "  -Y     : sYnthetic delta function      [OFF]\n"
    "  -M     : output data every Minute      [OFF]\n"
    "  -U     : write output in TOLTS format   [OFF]\n"
    "  -C     : output time in seC since beg of window [dec. jday]\n"
    "  -Nmin  : miNimum mgal allowed          [900000]\n"
    "  -Xmax  : maXimum mgal allowed          [1100000]\n"
    "  -Fwid  : median Filter with width, wid [OFF]\n"
    "  -Q     : Query program for usage\n"
    "  -V     : Verbose operation             [OFF]\n\n"
    "Filters a gravity log file with a Gaussian convolution and converts to milligals or TOLTS "
    "format.\n\n"
    "N.B. writing in TOLTS format forces the decimation to be on the minute;\n"
    "specifying decimation on the minute supersedes any explicit other decimation\n"
    "factor.\n\n";

// ------------------------------------------------------------ command line

TEST(PellumCommandLine, ErrorsEndInTheUsageText) {
    struct Case {
        std::vector<std::string> args;
        std::string before_usage;   // what is reported ahead of the usage text
    };
    const Case cases[] = {
        {{"-Q"}, ""},
        {{"-S0"}, ""},
        {{"-D-1"}, ""},
        {{"-S952"}, "pellum: -S952 is too wide (largest is 951)\n"},   // the kernel would not fit
        {{"-n5"}, "pellum: Unknown option: n\n"},                       // letters are case-sensitive
        {{"-K", "x1", "-Q"},                                            // every word is reported
         "pellum: Unknown option: K\npellum: Unknown command line parameter: ==>x<==\n"},
    };
    Pellum p;
    for (const auto& c : cases) {
        const RunResult r = p.run(c.args, steady_log(1000, 20));
        EXPECT_EQ(r.status, 255) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
        EXPECT_EQ(r.err, c.before_usage + usage_text) << c.args[0];
    }
}

TEST(PellumCommandLine, TerminalInputIsRefused) {
    // Standard input on a pseudo-terminal, with every option valid.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    Pellum p;
    RunOptions o;
    o.args = {"-M"};
    o.stdin_path = ptsname(master);
    o.env["PELLUM_CALIBRATION"] = p.dir().file("none");
    const RunResult r = run_program(PELLUM_PATH, o);
    close(master);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("pellum:  Does not accept input from terminal.\n") + usage_text);
}

// A sole --help or --version answers on standard output with status 0, from a
// terminal too; beside any other word it is the unknown option "-" it always was.
TEST(PellumCommandLine, HelpAndVersionAloneAnswerOnStandardOutput) {
    Pellum p;
    // The usage text from its synopsis on (without the version banner), then
    // the manual page.
    const std::string usage(usage_text);
    const std::string help = usage.substr(usage.find("usage: ")) + "see pellum(1)\n";
    ASSERT_EQ(help.rfind("usage: pellum [-DJBESAYMUCNXFQV]\n\n", 0), 0u);
    const std::string version = std::string("pellum (underway) ") + UNDERWAY_VERSION + "\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--help"}, 0, help, ""},
        {{"--version"}, 0, version, ""},
        {{"--help", "-S5"}, 255, "", std::string("pellum: Unknown option: -\n") + usage_text},
        {{"-S5", "--version"}, 255, "", std::string("pellum: Unknown option: -\n") + usage_text},
        {{"--helpme"}, 255, "", std::string("pellum: Unknown option: -\n") + usage_text},
    };
    for (const Case& c : cases) {
        const RunResult r = p.run(c.args, steady_log(1000, 20));
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
        RunOptions o;
        o.args = {"--help"};
        o.stdin_path = ptsname(master);
        const RunResult r = run_program(PELLUM_PATH, o);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, help);
        EXPECT_EQ(r.err, "");
    }
    if (master >= 0) close(master);

    // An answer that cannot be written is no answer.
    for (const char* word : {"--help", "--version"}) {
        const RunResult r = p.run({word}, "", "/dev/full");
        EXPECT_EQ(r.status, 1) << word;
        EXPECT_EQ(r.err, "pellum: cannot write output: No space left on device\n") << word;
    }
}

TEST(PellumCommandLine, ProgramNameIsTheLastPathPart) {
    Pellum p;
    RunOptions o;
    o.args = {"-Q"};
    o.argv0 = "/usr/local/bin/gravf";
    o.stdin_path = "/dev/null";
    const RunResult r = run_program(PELLUM_PATH, o);
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(has(r.err, "\ngravf (version 0.0)\n\nusage: gravf [")) << r.err;
}

TEST(PellumCommandLine, MalformedTimesStopAtOnce) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"-B9609071", "-Z"}, "Need to enter at least the YYMMDD for begin time.\n"},   // -Z never examined
        {{"-B"}, "Need to enter at least the YYMMDD for begin time.\n"},
        {{"-E96090712345"}, "You need to enter at least the YYMMDD for end time.\n"},
        {{"-B961307"}, "Need to enter at least the YYMMDD for begin time.\n"},   // no month 13
        {{"-E960007"}, "You need to enter at least the YYMMDD for end time.\n"},  // no month 0
    };
    Pellum p;
    for (const auto& c : cases) {
        const RunResult r = p.run(c.args, steady_log(1000, 20));
        EXPECT_EQ(r.status, 247) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
    }
}

TEST(PellumCommandLine, BeginAndEndTimes) {
    struct Case {
        std::vector<std::string> args;
        const char* verbose_line;   // nullptr: none expected
    };
    const Case cases[] = {
        {{"-V", "-B96090712"}, "begin: iyr,imon,iday,ihr,imin,isec,begin: 96 9 7 12 0 0 842097600\n"},
        {{"-V", "-E9609071230"}, "end: iyr,imon,iday,ihr,imin,isec,begin: 96 9 7 12 30 0 842099400\n"},
        {{"-V", "-B960907123015"}, "begin: iyr,imon,iday,ihr,imin,isec,begin: 96 9 7 12 30 15 842099415\n"},
        // Years 00-49 are this century: a log from 2026 can be selected.
        {{"-V", "-B260101"}, "begin: iyr,imon,iday,ihr,imin,isec,begin: 26 1 1 0 0 0 1767225600\n"},
        {{"-V", "-B000101"}, "begin: iyr,imon,iday,ihr,imin,isec,begin: 0 1 1 0 0 0 946684800\n"},
        {{"-V", "-B491231"}, "begin: iyr,imon,iday,ihr,imin,isec,begin: 49 12 31 0 0 0 2147483647\n"},
        {{"-V", "-B500101"}, "begin: iyr,imon,iday,ihr,imin,isec,begin: 50 1 1 0 0 0 -631152000\n"},
        {{"-B960907", "-V"}, nullptr},   // -V after the time: no line
    };
    Pellum p;
    for (const auto& c : cases) {
        const RunResult r = p.run(c.args, "");
        EXPECT_EQ(r.status, 0) << c.args[1];
        if (c.verbose_line != nullptr)
            EXPECT_TRUE(has(r.err, c.verbose_line)) << c.args[1] << "\n" << r.err;
        else
            EXPECT_FALSE(has(r.err, "iyr,imon")) << r.err;
    }
}

TEST(PellumCommandLine, EquivalentCommandLines) {
    // A dense hour of one-second data, 07:00 to 08:00 on day 251.
    const std::string log = steady_log(day251 + 7 * 3600, 3600);
    struct Case {
        std::vector<std::string> args, same_as;
    };
    const Case cases[] = {
        {{"-U", "-D10"}, {"-U"}},                    // TOLTS forces the minute and ndec 1
        {{"-M", "-D7"}, {"-M"}},
        {{"-S50", "-S20"}, {"-S20"}},                // the last value counts
        {{"-Bj123.5", "-EJ9", "-M"}, {"-M"}},        // decimal days are read and not used
        {{"-M", "#x", "-Z"}, {"-M"}},                // a # word ends the examination
        {{"-M", "-F0"}, {"-M"}},                     // -F0 runs no median filter
        {{"-M", "-F-3"}, {"-M"}},
    };
    Pellum p;
    for (const auto& c : cases) {
        const RunResult a = p.run(c.args, log);
        const RunResult b = p.run(c.same_as, log);
        EXPECT_EQ(a.status, 0) << c.args[0] << " " << c.args[1];
        EXPECT_FALSE(a.out.empty());
        EXPECT_EQ(a.out, b.out) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(a.err, b.err) << c.args[0] << " " << c.args[1];
    }
}

// ------------------------------------------------------------ reading the log

TEST(PellumReading, ReadingsArePlacedOnWholeSeconds) {
    // The four middle lines land on 1000, 1001, 1002, 1003: raised past 500 ms
    // and lowered again, raised onto a free second, raised twice. -S1 filters
    // over five samples, so entries 2..5 of the eight are written.
    const std::string log =
        "998 0 30000\n999 0 30001\n"
        "1000 400 30002\n1001 600 30003\n1001 300 30004\n1001 900 30005\n"
        "1004 0 30006\n1005 0 30007\n";
    Pellum p;
    const RunResult r = p.run({"-S1"}, log);
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out << r.err;
    const char* want_time[] = {"1000.000000", "1001.000000", "1002.000000", "1003.000000"};
    const char* want_raw[] = {"1006010.000000", "1006015.000000", "1006020.000000", "1006025.000000"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(lines[k].substr(0, lines[k].find(' ')), want_time[k]) << lines[k];
        EXPECT_TRUE(has(lines[k], std::string(" ") + want_raw[k] + " ")) << lines[k];
    }
}

TEST(PellumReading, FiveHundredMillisecondsKeepTheirSecond) {
    // Window from 3600 (-B at 02:00 on 1 January 1970 opens the input at 01:00).
    // A reading in the second before it at exactly 500 ms stays outside; at
    // 501 ms, on the second of the previous reading, it is raised into the window.
    struct Case {
        const char* log;
        const char* considered;
    };
    const Case cases[] = {
        {"3599 0 30000\n3599 500 30000\n", "pellum: 0 pts were considered as input.\n"},
        {"3599 0 30000\n3599 501 30000\n", "pellum: 1 pts were considered as input.\n"},
        {"3599 0 30000\n3599 499 30000\n", "pellum: 1 pts were considered as input.\n"},
    };
    Pellum p;
    for (const auto& c : cases) {
        const RunResult r = p.run({"-V", "-B70010102"}, c.log);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(has(r.err, c.considered)) << c.log << r.err;
    }
}

TEST(PellumReading, HugeTimeGapsBecomeCopies) {
    Pellum p;
    {
        // 2 days and 1 s after the last accepted reading: a copy one second on.
        std::string log = "1000 0 30000\n1001 250 30001\n173802 0 30002\n";
        log += "173803 0 30003\n173804 0 30004\n";
        const RunResult r = p.run({"-S1"}, log);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(has(r.err,
                        "huge time gap at record, v0, v0old: 2 173802.000000 1001.000000\n"
                        ", resetting to v0old+1 = 1002.000000\n"
                        "huge time gap at record, v0, vms, v1 are: 173802.000000 0.000000 30002.000000\n"))
            << r.err;
        // Entry 2 is the copy at 1002 with the counts of 1001 (1006005 mgal).
        EXPECT_TRUE(has(r.out, "1002.000000 1006005.000000 ")) << r.out;
    }
    {
        // Exactly two days on is no huge gap.
        const RunResult r = p.run({"-S1"}, "1000 0 30000\n1001 0 30001\n173801 0 30002\n"
                                           "173802 0 30003\n173803 0 30004\n");
        EXPECT_FALSE(has(r.err, "huge")) << r.err;
    }
    {
        // Nothing accepted yet (the first line lies before the window): the copy
        // has no counts to take and is void.
        const RunResult r = p.run({"-B70010300"}, "1000 0 30000\n174000 0 30005\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(has(r.err, "huge time gap at record, v0, v0old: 1 174000.000000 1000.000000\n"))
            << r.err;
        EXPECT_TRUE(has(r.err, "v1 = void_val, i = 1\n")) << r.err;
        EXPECT_FALSE(has(r.err, "Wild")) << r.err;   // void from the start, not a wild 0
    }
}

TEST(PellumReading, WildCounts) {
    struct Case {
        const char* counts;
        const char* err;
    };
    const Case cases[] = {
        {"8800", ""},
        {"48800", ""},
        {"8799.99", "Wild count at record i= 0, counts= 8799.990000\nv1 = void_val, i = 0\n"},
        {"48800.01", "Wild count at record i= 0, counts= 48800.010000\nv1 = void_val, i = 0\n"},
        {"-999.0", "v1 = void_val, i = 0\n"},    // already void: no wild-count message
        {"nan", "Wild count at record i= 0, counts= nan\nv1 = void_val, i = 0\n"},
        {"inf", "Wild count at record i= 0, counts= inf\nv1 = void_val, i = 0\n"},
        {"", "Wild count at record i= 0, counts= 0.000000\nv1 = void_val, i = 0\n"},   // missing: 0
    };
    Pellum p;
    for (const auto& c : cases) {
        const RunResult r = p.run({}, std::string("1000 0 ") + c.counts + "\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err) << c.counts;
    }
    // Limits given in mgal: -N and -X move them.
    const RunResult r = p.run({"-N1000000", "-X1100000"}, "1000 0 28799\n1001 0 28800\n");
    EXPECT_EQ(r.err, "Wild count at record i= 0, counts= 28799.000000\nv1 = void_val, i = 0\n");
}

TEST(PellumReading, LinesWithoutATimeArePassedOver) {
    // Junk lines inside the window (blank, words, nan, beyond 32-bit seconds)
    // must change nothing: no void at second 0, no huge gap, no shifted times.
    const long start = day251 - 3700;
    const std::string clean = steady_log(start, 4300);
    std::string dirty;
    const std::vector<std::string> lines = lines_of(clean);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        dirty += lines[k] + "\n";
        if (k == 3650) dirty += "\n";
        if (k == 3800) dirty += "   \t \n";
        if (k == 3900) dirty += "garbage 0 30000\n";
        if (k == 3950) dirty += "nan 0 30000\n";
        if (k == 4000) dirty += "3000000000 0 30000\n";
    }
    Pellum p;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-B960907", "-M"}, std::vector<std::string>{"-M"}}) {
        const RunResult a = p.run(args, clean);
        const RunResult b = p.run(args, dirty);
        EXPECT_EQ(b.status, 0);
        EXPECT_FALSE(a.out.empty());
        EXPECT_EQ(a.out, b.out) << args[0];
        EXPECT_EQ(b.err, a.err) << args[0];
    }
}

TEST(PellumReading, LongLinesAndFieldsStayWhole) {
    // A line over 499 characters is one line; its tail (here "5 0 0", which
    // would become a wild reading) is dropped. A field over 79 characters is
    // cut, the rest never becoming the next field.
    std::string log = steady_log(1000, 3);
    log += "1003 0 24800" + std::string(600, ' ') + "5 0 0\n";
    log += "1004 " + std::string(100, '0') + " 24800\n";
    log += steady_log(1005, 3);
    Pellum p;
    const RunResult r = p.run({"-V", "-S1"}, log);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.err, "pellum: 8 pts were considered as input.\n")) << r.err;
    EXPECT_FALSE(has(r.err, "Wild")) << r.err;
    EXPECT_EQ(time_column(r.out),
              (std::vector<std::string>{"1002.000000", "1003.000000", "1004.000000", "1005.000000"}));
}

TEST(PellumReading, SyntheticDelta) {
    // -Y: one spike of 1000 counts at the 601st sample, every other sample 0
    // (a void reading too). Filtered at distance d: 1000 exp(-d*d/9801) / W.
    std::string log = one_second_log(1000, 1200, [](int) { return 24800.0; });
    log.replace(log.find("1010 0 24800.0000"), 17, "1010 0 1.0000");   // wild, then 0
    Pellum p;
    const RunResult r = p.run({"-Y", "-C"}, log);
    ASSERT_EQ(r.status, 0);
    static double w[NKERNEL];
    double last = 0.0;
    const int hw = make_kernel(w, 99, 0.001, &last);
    double wsum = 0.0;
    for (int j = 0; j < 2 * hw - 1; ++j) wsum += w[j];
    EXPECT_NEAR(wsum, 175.44, 0.005);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 1200u - 2 * 260);
    for (int entry : {260, 500, 599, 600, 601, 700, 939}) {
        const double d = entry - 600;
        const double filtered = std::fabs(d) <= 260 ? 1000.0 * std::exp(-(d * d) / 9801.0) / wsum : 0.0;
        char want[100];
        std::snprintf(want, sizeof want, "%d.000000 %lf %lf", 1000 + entry,
                      856000.0 + 5.0 * (entry == 600 ? 1000.0 : 0.0),
                      856000.0 + 5.0 * filtered);
        EXPECT_EQ(lines[static_cast<std::size_t>(entry - 260)], want);
    }
}

TEST(PellumReading, FullTableStopsTheRun) {
    Pellum p;
    const std::string log = steady_log(1000000, NDIMROW - 1);
    const RunResult fits = p.run({"-U"}, log);
    EXPECT_EQ(fits.status, 0);
    EXPECT_TRUE(has(fits.out, "## end of tolts file.\n"));

    const RunResult full = p.run({"-U"}, log + "1399999 0 24800\n");
    EXPECT_EQ(full.status, 254);
    EXPECT_TRUE(has(full.err, "pellum: npts equals or exceeds NDIMROW = 400000\n"
                              "pellum: This is probably an error!! exiting...\n"))
        << full.err;
    // The header was written before the log was read; no data, no end marker.
    EXPECT_EQ(lines_of(full.out).size(), 6u) << full.out.substr(0, 1000);
    EXPECT_TRUE(has(full.out, "# data bias:"));
    EXPECT_FALSE(has(full.out, "end of tolts"));
}

// ------------------------------------------------------------ filtering and selection

TEST(PellumFiltering, VoidsAndGapsSuppressTheirWindows) {
    Pellum p;
    {
        // A void reading at 1010 (entry 10): with -S1 every candidate within
        // two entries of it is skipped with a message.
        std::string log = steady_log(1000, 21);
        log.replace(log.find("1010 0 "), 17, "1010 0 -999.0000");
        const RunResult r = p.run({"-S1"}, log);
        EXPECT_EQ(time_column(r.out),
                  (std::vector<std::string>{"1002.000000", "1003.000000", "1004.000000",
                                            "1005.000000", "1006.000000", "1007.000000",
                                            "1013.000000", "1014.000000", "1015.000000",
                                            "1016.000000", "1017.000000", "1018.000000"}));
        EXPECT_TRUE(has(r.err, "void-value at: 1008.000000 24801.000000\n")) << r.err;
        EXPECT_TRUE(has(r.err, "void-value at: 1010.000000 -999.000000\n"));
    }
    {
        // 31 s between two neighbours: the windows spanning them are skipped,
        // each with both gap messages.
        const std::string log = steady_log(1000, 10) + steady_log(1040, 10);
        const RunResult r = p.run({"-S1"}, log);
        EXPECT_EQ(time_column(r.out),
                  (std::vector<std::string>{"1002.000000", "1003.000000", "1004.000000",
                                            "1005.000000", "1006.000000", "1007.000000",
                                            "1042.000000", "1043.000000", "1044.000000",
                                            "1045.000000", "1046.000000", "1047.000000"}));
        const std::string gap = "time gap at (new) (old): 1040.000000 1009.000000\n";
        EXPECT_TRUE(has(r.err, gap + "time gap at: 1008.000000 24801.000000\n" + gap +
                                   "time gap at: 1009.000000 24802.000000\n" + gap +
                                   "time gap at: 1040.000000 24800.000000\n" + gap +
                                   "time gap at: 1041.000000 24801.000000\n"))
            << r.err;
    }
    {
        // 30 s is no gap.
        const RunResult r = p.run({"-S1"}, steady_log(1000, 10) + steady_log(1039, 10));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(lines_of(r.out).size(), 16u);
    }
}

TEST(PellumFiltering, DecimationAndMinutes) {
    const long start = day251 + 12 * 3600 + 20 * 60;   // 12:20:00
    const std::string log = steady_log(start, 1200);
    Pellum p;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> first_times;
        std::size_t count;
    };
    const Case cases[] = {
        // Every tenth entry from entry 260 on, up to 1200 - 261.
        {{"-D10", "-C"}, {"260.000000", "270.000000", "280.000000"}, 68},
        // Whole minutes at least 260 s inside the log: 12:25 .. 12:35.
        {{"-M"}, {"251.517361", "251.518056", "251.518750"}, 11},
        {{"-D0"}, {}, 0},   // the one candidate, entry 0, is always too close to the start
        // The output window clips the minutes: 12:30:00 to 12:32:00.
        {{"-M", "-B9609071230", "-E960907123200"}, {"251.520833", "251.521528", "251.522222"}, 3},
    };
    for (const auto& c : cases) {
        const RunResult r = p.run(c.args, log);
        EXPECT_EQ(r.status, 0);
        const std::vector<std::string> times = time_column(r.out);
        EXPECT_EQ(times.size(), c.count) << c.args[0];
        for (std::size_t k = 0; k < c.first_times.size() && k < times.size(); ++k)
            EXPECT_EQ(times[k], c.first_times[k]) << c.args[0];
    }
}

TEST(PellumFiltering, MedianAndAntialias) {
    Pellum p;
    // A one-sample spike of +400 counts: the median filter removes it from the
    // raw column as well.
    std::string log = steady_log(1000, 30);
    log.replace(log.find("1015 0 "), 17, "1015 0 25201.0000");
    const RunResult spiky = p.run({"-S1"}, log);
    const RunResult median = p.run({"-S1", "-F3"}, log);
    EXPECT_TRUE(has(spiky.out, "1015.000000 982005.000000 ")) << spiky.out;
    EXPECT_FALSE(has(median.out, "982005.000000")) << median.out;

    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"-S1", "-F1"}, "Doesn't make sense to smooth with width <= 1\n"},
        {{"-S1", "-F100"}, "Cannot do median filter of width > 99 .\n"},
        {{"-S1", "-A"}, "starting convolve_difflength...\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = p.run(c.args, log);
        EXPECT_EQ(r.err, c.err);
        if (c.args[1] != "-A") {
            EXPECT_EQ(r.out, spiky.out);   // the widths change nothing
        }
    }
    // A void centre is reported by the antialias pass and stays void.
    std::string with_void = steady_log(1000, 30);
    with_void.replace(with_void.find("1015 0 "), 17, "1015 0 -999.0000");
    const RunResult r = p.run({"-S1", "-A"}, with_void);
    EXPECT_TRUE(has(r.err, "array1 == void_val, i1=15\n")) << r.err;
    EXPECT_TRUE(has(r.err, "void-value at: 1015.000000 -999.000000\n")) << r.err;
}

// ------------------------------------------------------------ day of interest

TEST(PellumDayOfInterest, TheDayLiesInTheLogsYear) {
    // Half an hour of readings around the start of day 251 of 1996, 23:50 to
    // 00:20: day 251 writes its minutes 00:00 to 00:15, day 250 (ending at
    // 00:00) its last minutes 23:55 to 00:00.
    const std::string log = "\n" + steady_log(day251 - 600, 1800);   // the blank first line is passed over
    struct Case {
        std::vector<std::string> args;
        std::size_t written;
    };
    const Case cases[] = {
        {{"-V", "-M", "-J251"}, 16},
        {{"-V", "-M", "-J250"}, 6},
        {{"-V", "-M", "-J250", "-B960907"}, 16},   // the later -B rewrote the day: 251
        {{"-V", "-M", "-B960907", "-J250"}, 6},    // -J after it: day 250
        {{"-V", "-M", "-J251", "-E960907"}, 16},   // -J replaces the -E window (its end at 00:00)
    };
    Pellum p;
    for (const auto& c : cases) {
        const RunResult r = p.run(c.args, log);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(lines_of(r.out).size(), c.written) << c.args[2] << " " << (c.args.size() > 3 ? c.args[3] : "");
        const bool day251_window = c.written == 16;
        const char* window = day251_window
                                 ? "pellum: time_min and time_max are: 842050800.000000 842144400.000000\n"
                                 : "pellum: time_min and time_max are: 841964400.000000 842058000.000000\n";
        // Written once, when the first reading gives the year, after the read starts.
        const std::size_t at = r.err.find(window);
        EXPECT_NE(at, std::string::npos) << r.err;
        EXPECT_LT(r.err.find("starting to read the data"), at);
        EXPECT_EQ(r.err.find("time_min and time_max", at + std::strlen(window)), std::string::npos);
    }
    // A log from 2026 is selected by its own day number.
    const RunResult r = Pellum().run({"-M", "-J1"}, steady_log(1767225600 + 5 * 3600, 900));
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(time_column(r.out).front(), "1.211806");   // 05:05 on 1 January 2026
}

// ------------------------------------------------------------ output

TEST(PellumOutput, PlainTimeColumns) {
    Pellum p;
    // 12:30:00 on day 251 is 251.520833.
    const RunResult day = p.run({"-S1", "-M"}, steady_log(day251 + 12 * 3600 + 30 * 60 - 5, 11));
    EXPECT_EQ(day.out, "251.520833 980025.000000 980024.638315\n");
    // Seconds since entry 0 with -C: 260 for the first sample at sd 99.
    const RunResult secs = p.run({"-C"}, steady_log(day251, 600));
    EXPECT_EQ(time_column(secs.out).front(), "260.000000");
    // Small times are written as they stand, in both forms.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-S1"}, std::vector<std::string>{"-S1", "-C"}}) {
        const RunResult r = p.run(args, steady_log(5000, 6));
        EXPECT_EQ(time_column(r.out), (std::vector<std::string>{"5002.000000", "5003.000000"}));
    }
}

TEST(PellumOutput, ToltsHeaderAndEnd) {
    const char* default_header =
        "### grav.tolts.<date> file produced by pellum\n"
        "# BGM-3 meter serial #228 Scale factor 5.000000 mgal/count\n"
        "# BGM-3 zero meter reading: Begin date: 960907 Begin reading: 856000.00 mgal\n"
        "# BGM-3 zero meter reading:   End date: 961021   End reading: 856000.00 mgal\n"
        "# field formula type: 1967 GRS\n"
        "# data bias: stored values = measured gravity in mgal*10 - 1200000\n";
    {
        // No header file, empty log: the default header, then the end marker.
        Pellum p;
        const RunResult r = p.run({"-U"}, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(default_header) + "\n## end of tolts file.\n");
        EXPECT_EQ(r.err, "pellum: gravity header file: grav_tolts.header not found...\n"
                         "pellum: providing a default header which may not have the correct scale "
                         "factor!\n");
    }
    {
        // A header file is copied byte for byte, whatever it holds.
        Pellum p;
        const std::string header = "# my own\n# BGM-3 S-228\r\nno newline at the end";
        p.dir().write("grav_tolts.header", header);
        const RunResult r = p.run({"-U", "-S1"}, steady_log(day251 + 58, 6));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, header + "960907g00010040100 \n## end of tolts file.\n");
    }
    {
        // A header file that opens but gives nothing (a folder) is no header:
        // the default one is written, never a gravity file without a header.
        Pellum p;
        ASSERT_EQ(mkdir(p.dir().file("grav_tolts.header").c_str(), 0755), 0);
        const RunResult r = p.run({"-U"}, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(default_header) + "\n## end of tolts file.\n");
        EXPECT_TRUE(has(r.err, "pellum: providing a default header")) << r.err;
    }
}

TEST(PellumOutput, ToltsFixtureIsWhatPellumWrites) {
    // fixtures/pellum_tolts.grav was made by this very run: pellum -U -S5 with
    // the calibration 5.0 856000.0, no grav_tolts.header, on one-second readings
    // from 2026-12-31 23:50:00 to 2027-01-01 00:10:59 (counts
    // 24800 + 100 sin(2 pi k / 600) + (k % 7) / 4 at the k-th second, k from 0).
    // It crosses a day and a year, and carries full lines and short ones.
    const long start = 1798761600 - 600;   // 2027-01-01 00:00:00 less ten minutes
    const std::string log = one_second_log(start, 1260, [](int k) {
        return 24800.0 + 100.0 * std::sin(2.0 * M_PI * k / 600.0) + (k % 7) / 4.0;
    });
    Pellum p;
    const RunResult r = p.run({"-U", "-S5"}, log);
    EXPECT_EQ(r.status, 0);
    const std::string fixture = read_file(std::string(TESTS_SOURCE_DIR) + "/fixtures/pellum_tolts.grav");
    EXPECT_EQ(r.out, fixture);
}

TEST(PellumOutput, FailedReadsAndWritesAreErrors) {
    Pellum p;
    {
        // A log that cannot be read is no empty log.
        RunOptions o;
        o.args = {"-S1"};
        o.stdin_path = p.dir().path();   // a folder opens, but reading it fails
        o.env["PELLUM_CALIBRATION"] = p.dir().file("none");
        const RunResult r = run_program(PELLUM_PATH, o);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(has(r.err, "pellum: cannot read input: ")) << r.err;
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-U"}, std::vector<std::string>{"-S1"}}) {
        const RunResult r = p.run(args, steady_log(1000, 100), "/dev/full");
        EXPECT_NE(r.status, 0) << args[0];
        EXPECT_TRUE(has(r.err, "pellum: cannot write output: ")) << r.err;
    }
}

} // namespace
