/*
 * Runs the marvik program as a child process through run_program and checks its exit status,
 * standard error and standard output for bad arguments, failed input and output, the -v summary,
 * help and version, and spike filtering of a short depth stream. The shared fixtures build records
 * from one fixed lead of date, time and tag fields followed by a depth. The message blocks are
 * built from the invoked name, so the argv0 test can reuse them with another name. The statuses
 * seen are 0 for success, 1 for a usage error, 2 for a filter not set up, 3 for unreadable input
 * and 4 for failed output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help_and_version.h"
#include "run_program.h"

namespace {

const std::string lead = "2004 075 12:00:01.250 EM ";

std::string records(const std::vector<std::string>& depths) {
    std::string text;
    for (const std::string& d : depths) text += lead + d + "\n";
    return text;
}

// Eight records in which 50 stands far from its neighbours: with -t 5 -z 3 only the 50 line comes
// back with a '#' in front, and every other line comes back unchanged.
const std::string spike_in = records({"10", "11", "50", "12", "13", "14", "15", "16"});
const std::string spike_out = lead + "10\n" + lead + "11\n#" + lead + "50\n" +
                              records({"12", "13", "14", "15", "16"});

// The name is that of the invoked program, so every line of the block carries the same prefix the
// program prints.
std::string usage_lines(const std::string& name) {
    return name + ": Usage error!\n" + name + ": USAGE: " + name +
           " -t <threshold> -z <filter_size> [inputfile]\n";
}

// Printed when a threshold or size is missing or not positive; the usage block sits inside it
// after a blank line, and the blank before two of the newlines belongs to the expected text.
std::string setup_block(const std::string& name) {
    return name + ": Filter has not been setup correctly! \n\n" + usage_lines(name) + name +
           ": did you use -z (size) and -t (threshold) options? \n";
}

const std::string usage = usage_lines("marvik");
const std::string setup = setup_block("marvik");
// The fixed line, then the input's name and the system's reason for refusing it.
std::string no_input(const std::string& path, const std::string& reason) {
    return "marvik: Could not open input file! \nmarvik: " + path + ": " + reason + "\n";
}

// The last two cases fix the order of checks: the form of the numbers is checked first, then the
// set-up, then the input is opened. Standard output stays empty in every failing case even though
// spike_in waits on standard input.
TEST(MarvikCli, ExitStatusesAndMessages) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{}, 2, setup},
        {{"-t", "0.5"}, 2, setup},
        {{"-z", "3"}, 2, setup},
        {{"-t", "0", "-z", "3"}, 2, setup},
        {{"-t", "-1", "-z", "3"}, 2, setup},       // a negative threshold is not a set-up
        {{"-t", "1", "-z", "0"}, 2, setup},
        {{"-t", "abc", "-z", "5"}, 1, usage},
        {{"-t", "1", "-z", "5x"}, 1, usage},
        {{"-t", "1e3", "-z", "5"}, 1, usage},
        {{"-t", "1", "-z", "-3"}, 1, usage},       // a negative size is not a window
        {{"-t", "1", "-z", "99999999999"}, 1, usage},
        {{"-t", "1", "-z", "5", "a", "b"}, 1, usage},
        {{"-t", "-1", "-z", "x"}, 1, usage},       // form is checked before set-up
        {{"-t", "1", "-z", "5", "/nonexistent/cb.asc"}, 3, no_input("/nonexistent/cb.asc", "No such file or directory")},
        {{"-t", "0", "-z", "5", "/nonexistent/cb.asc"}, 2, setup},   // set-up before the input
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.args = c.args;
        o.stdin_text = spike_in;
        const RunResult r = run_program(MARVIK_PATH, o);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_EQ(r.err, c.err) << shown;
        EXPECT_EQ(r.out, "") << shown;
    }
}

// An unknown option (-x) and an option missing its value (a trailing -t) both make getopt print
// its own line first; only the usage block at the end of standard error is compared, not getopt's
// wording.
TEST(MarvikCli, GetoptDiagnosticsEndInAUsageError) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-x", "-t", "1", "-z", "3"}, std::vector<std::string>{"-z", "3", "-t"}}) {
        RunOptions o;
        o.args = args;
        const RunResult r = run_program(MARVIK_PATH, o);
        EXPECT_EQ(r.status, 1) << args[0];
        // Without this guard a short err would make the substr start past the end, and substr
        // would throw instead of failing the check.
        ASSERT_GE(r.err.size(), usage.size());
        EXPECT_EQ(r.err.substr(r.err.size() - usage.size()), usage) << r.err;
        EXPECT_NE(r.err, usage) << "getopt's own line comes first";
        EXPECT_EQ(r.out, "");
    }
}

// With no arguments the set-up block is printed, and its prefix is the last component of argv0:
// "/usr/local/bin/x" gives "x:".
TEST(MarvikCli, MessagesBeginWithTheInvokedName) {
    RunOptions o;
    o.argv0 = "/usr/local/bin/x";
    const RunResult r = run_program(MARVIK_PATH, o);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, setup_block("x"));
}

// Four ways to give the same stream must all give spike_out. A named file wins over standard
// input, and with repeated options the expected output shows that -t 5 -z 3 are used, not -t 100
// -z 9.
TEST(MarvikCli, FiltersAFileOrStandardInput) {
    TempDir dir;
    const std::string path = dir.write("cb.asc", spike_in);

    RunOptions named;
    named.args = {"-t", "5", "-z", "3", path};
    named.stdin_text = records({"1", "2", "3"});   // not read
    RunOptions piped;
    piped.args = {"-z", "3", "-t", "5"};
    piped.stdin_text = spike_in;
    RunOptions redirected;
    redirected.args = {"-t", "5", "-z", "3"};
    redirected.stdin_path = path;
    RunOptions repeated;
    repeated.args = {"-t", "100", "-z", "9", "-t", "5", "-z", "3", path};   // the last value counts

    for (const RunOptions* o : {&named, &piped, &redirected, &repeated}) {
        const RunResult r = run_program(MARVIK_PATH, *o);
        EXPECT_EQ(r.status, 0) << o->args[0];
        EXPECT_EQ(r.err, "") << o->args[0];
        EXPECT_EQ(r.out, spike_out) << o->args[0];
    }
}

TEST(MarvikCli, SizeValues) {
    struct Case {
        const char* size;
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        // 2.5 reads as 2: two valid records are enough to filter, so 50 is
        // judged against the lower of {10, 50}
        {"2.5", records({"10", "50"}), lead + "10\n#" + lead + "50\n"},
        {"3", records({"10", "50"}), records({"10", "50"})},
        {"4000000000", spike_in, spike_in},   // no stream is that long: all pass through
    };
    // Only -z differs between cases; -t 5 comments out a depth more than 5 from the window's
    // median. With -z 3 and two records the window never fills, so both lines pass; 4000000000
    // still fits an unsigned int, unlike the 99999999999 refused above.
    for (const Case& c : cases) {
        RunOptions o;
        o.args = {"-t", "5", "-z", c.size};
        o.stdin_text = c.in;
        const RunResult r = run_program(MARVIK_PATH, o);
        EXPECT_EQ(r.status, 0) << c.size;
        EXPECT_EQ(r.out, c.out) << c.size;
    }
}

// A 5000-character header, a record padded with 400 blanks before its depth, an empty line and a
// line that is not a record all come back as they were; the final record, which lacks a newline,
// gets one added.
TEST(MarvikCli, LongLinesAndOddLinesComeOutWhole) {
    const std::string long_header = "# " + std::string(5000, '=');
    const std::string long_record = lead + std::string(400, ' ') + "12";
    const std::string in = long_header + "\n" + records({"10", "11", "50"}) + long_record + "\n\n" +
                           records({"13", "14"}) + "not a record\n" + lead + "15";   // no final newline
    const std::string out = long_header + "\n" + records({"10", "11"}) + "#" + lead + "50\n" + long_record +
                            "\n\n" + records({"13", "14"}) + "not a record\n" + lead + "15\n";
    RunOptions o;
    o.args = {"-t", "5", "-z", "3"};
    o.stdin_text = in;
    const RunResult r = run_program(MARVIK_PATH, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, out);
}

// With nothing on standard input the run succeeds silently, with no output and no message.
TEST(MarvikCli, EmptyInput) {
    RunOptions o;
    o.args = {"-t", "5", "-z", "3"};
    const RunResult r = run_program(MARVIK_PATH, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

// Writing to /dev/full fails, and the run ends with status 4 whether the records are filtered (-z
// 3) or only passed through (-z 50, longer than the stream).
TEST(MarvikCli, ReadAndWriteFailuresAreNotSuccess) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string stdout_path;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"-t", "5", "-z", "3"}, "/dev/full", 4, "marvik: Could not write output!\n"},
        {{"-t", "5", "-z", "50"}, "/dev/full", 4, "marvik: Could not write output!\n"},   // passing through
        // a directory opens but cannot be read
        {{"-t", "5", "-z", "3", dir.path()}, "", 3, no_input(dir.path(), "Is a directory")},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.args = c.args;
        o.stdin_text = spike_in;
        o.stdout_path = c.stdout_path;
        const RunResult r = run_program(MARVIK_PATH, o);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args.back();
    }
    // Standard input that cannot be read is named as such.
    RunOptions piped_folder;
    // The same directory given on standard input is refused with status 3, and the message names
    // it "standard input" instead of a path.
    piped_folder.args = {"-t", "5", "-z", "3"};
    piped_folder.stdin_path = dir.path();
    const RunResult r = run_program(MARVIK_PATH, piped_folder);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, no_input("standard input", "Is a directory"));
    EXPECT_EQ(r.out, "");
}

// Every input line counts as a read record, the header included: eight depth lines plus "# header"
// make 9. The three commented out are 50 and -40, rejected by the median, and "x", whose depth
// cannot be read.
TEST(MarvikCli, SummaryLineWithV) {
    // Two rejected spikes and a record whose depth cannot be read are commented
    // out; the header line is read but comes back as it was.
    const std::string in = "# header\n" + records({"10", "11", "50", "12", "13", "-40", "14", "x"});
    struct Case {
        std::vector<std::string> args;
        std::string in;
        std::size_t commented;   // lines that come out with a '#' in front of a record
        std::string err;
    };
    // The summary uses "record" for a count of one, and -v is taken wherever it stands among the
    // options.
    const std::vector<Case> cases = {
        {{"-v", "-t", "5", "-z", "3"}, in, 3, "marvik: 9 records read, 3 commented out\n"},
        {{"-t", "5", "-v", "-z", "3"}, in, 3, "marvik: 9 records read, 3 commented out\n"},
        {{"-t", "5", "-z", "3", "-v"}, records({"10"}), 0, "marvik: 1 record read, 0 commented out\n"},
        {{"-t", "5", "-z", "3", "-v"}, "", 0, "marvik: 0 records read, 0 commented out\n"},
        // Fewer valid records than the window: nothing is tested, the unreadable one still gets its '#'.
        {{"-t", "5", "-z", "50", "-v"}, in, 1, "marvik: 9 records read, 1 commented out\n"},
        {{"-t", "5", "-z", "3"}, in, 3, ""},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.args = c.args;
        o.stdin_text = c.in;
        const RunResult r = run_program(MARVIK_PATH, o);
        EXPECT_EQ(r.status, 0) << c.err;
        EXPECT_EQ(r.err, c.err);
        std::size_t marked = 0;
        // Each record starts with 2004, so each "#2004" is one commented record; the header "#
        // header" has a blank after its '#' and is not counted.
        for (std::size_t at = r.out.find("#2004"); at != std::string::npos; at = r.out.find("#2004", at + 1))
            ++marked;
        EXPECT_EQ(marked, c.commented) << r.out;
    }
    // A failed run prints no summary: its message block alone.
    RunOptions failed;
    // The write error alone ends the run: no summary line follows it, though -v is given.
    failed.args = {"-v", "-t", "5", "-z", "3"};
    failed.stdin_text = in;
    failed.stdout_path = "/dev/full";
    const RunResult r = run_program(MARVIK_PATH, failed);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "marvik: Could not write output!\n");
}

TEST(MarvikCli, HelpAndVersion) {
    // The expected usage line names -v, which the program's own usage error block does not.
    expect_help_and_version(MARVIK_PATH, "marvik", "Usage: marvik -t <threshold> -z <filter_size> [-v] [inputfile]",
                            "See marvik(1).");

    // Only alone: with other words, --help is an option getopt does not know.
    RunOptions mixed;
    mixed.args = {"--help", "-t", "5", "-z", "3"};
    RunResult r = run_program(MARVIK_PATH, mixed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");

    // Help text sent to /dev/full cannot be written, so --help fails with status 4 like a
    // filtering run.
    RunOptions help;
    help.args = {"--help"};
    help.stdout_path = "/dev/full";
    r = run_program(MARVIK_PATH, help);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "marvik: Could not write output!\n");
}

} // namespace
