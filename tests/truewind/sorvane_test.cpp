// sorvane run as a program: the data lines, the messages between them, the
// final maximum, and failures of its streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "run_program.h"
#include "sorvane_runs.h"

namespace {

// Classic mode: no arguments, `input` as standard input.
RunResult run_sorvane(const std::string& input) {
    RunOptions o;
    o.stdin_text = input;
    return run_program(SORVANE_PATH, o);
}

TEST(SorvaneRun, WorkedLine) {
    const RunResult r =
        run_sorvane(transmission("WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1"));
    // Hours 9.501944 is 9 + 30/60 + 7/3600. After the data lines come two empty lines, then the
    // highest relative speed with six decimals.
    EXPECT_EQ(r.out, " 9.501944 12.50  30.0  8.45 137.7  5.14  90.0\n\n\n12.500000\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(SorvaneRun, EmptyInputPrintsOnlyTheMaximum) {
    const RunResult r = run_sorvane("");
    // Even with no line read, the two empty lines and a maximum of 0.000000 are printed.
    EXPECT_EQ(r.out, "\n\n0.000000\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(SorvaneRun, MissingCodesRepeatTheLastValues) {
    // Line 2 has no WS: its relative wind is line 1's, also for the maximum.
    // Line 3 has only a heading. The maximum is the highest of all lines.
    const std::string input = transmission("M,010399,000000,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1") +
                              transmission("M,010399,000100,45.0,WD1") +
                              transmission("M,010399,000200,180.0,GY1") +
                              transmission("M,010399,013000,20.25,WS1,0.0,SP1") +
                              transmission("M,010399,020000,3.0,WS1");
    const RunResult r = run_sorvane(input);
    EXPECT_EQ(r.out,
              " 0.000000 12.50  30.0  8.45 137.7  5.14  90.0\n"
              " 0.016667 12.50  45.0  9.58 157.3  5.14  90.0\n"
              " 0.033333 12.50  45.0  9.58 247.3  5.14 180.0\n"
              " 1.500000 20.25  45.0 20.25 225.0  0.00 180.0\n"
              " 2.000000  3.00  45.0  3.00 225.0  0.00 180.0\n"
              "\n\n20.250000\n");
    EXPECT_EQ(r.status, 0);
}

TEST(SorvaneRun, MessagesComeBeforeTheirDataLine) {
    const std::string input = "$M,010399,000000,5.0,WS1,90.0,WD1*00\n"        // wrong checksum
                              "M,010399,000100,6.0,WS1\n"                     // no '$', no '*'
                              + transmission("M,010399,000200,7.0,WS1,1.0,ws1,8.0,QQ2") +
                              "$M,010399,000300,8.0,WS1\n"                    // no '*'
                              "\n";                                           // empty line
    const RunResult r = run_sorvane(input);
    // Messages go to standard output, ahead of the line's data line. Every line, bad or empty,
    // still gives a data line, and the wrong-checksum line's values are taken. The empty line gets
    // hours 0.000000 with the last values kept.
    EXPECT_EQ(r.out,
              "checksum error: -1\n"
              " 0.000000  5.00  90.0  5.00  90.0  0.00   0.0\n"
              "Not correct format\n"
              "checksum error: -1\n"
              " 0.016667  6.00  90.0  6.00  90.0  0.00   0.0\n"
              "unreconized type\n"
              "unreconized type\n"
              " 0.033333  7.00  90.0  7.00  90.0  0.00   0.0\n"
              "checksum error: 0\n"
              " 0.050000  8.00  90.0  8.00  90.0  0.00   0.0\n"
              "Not correct format\n"
              "checksum error: -1\n"
              " 0.000000  8.00  90.0  8.00  90.0  0.00   0.0\n"
              "\n\n8.000000\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(SorvaneRun, ManyLinesEachGiveOneDataLine) {
    // Enough lines to pass through the output buffer several times.
    std::string input;
    std::string want;
    for (int i = 0; i < 5000; ++i) {
        input += transmission("M,010399,120000," + std::to_string(i % 50) + ".5,WS1,0.0,WD1");
        char line[80];
        // Every line is at noon, hence 12.000000. The speed is printed as %5.2f, so i = 7 gives "
        // 7.50" in both speed fields.
        std::snprintf(line, sizeof line, "12.000000 %5.2f   0.0 %5.2f   0.0  0.00   0.0\n",
                      (i % 50) + 0.5, (i % 50) + 0.5);
        want += line;
    }
    // The maximum is 49.5, from i % 50 = 49.
    want += "\n\n49.500000\n";
    const RunResult r = run_sorvane(input);
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.status, 0);
}

TEST(SorvaneRun, ArgumentsAreIgnored) {
    RunOptions o;
    // Unknown options and file names change nothing in classic mode: the output is the worked
    // line's.
    o.args = {"-x", "file"};
    o.stdin_text = transmission("M,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1");
    const RunResult r = run_program(SORVANE_PATH, o);
    EXPECT_EQ(r.out, " 9.501944 12.50  30.0  8.45 137.7  5.14  90.0\n\n\n12.500000\n");
    EXPECT_EQ(r.status, 0);
}

TEST(SorvaneRun, FullOutputDeviceIsAnError) {
    // Default options: classic mode, with empty input given as nothing on standard input.
    expect_full_output_device_fails(RunOptions{});
}

TEST(SorvaneRun, UnreadableInputIsAnError) {
    // A directory opens but cannot be read: that is no end of the transmissions.
    TempDir dir;
    RunOptions o;
    o.stdin_path = dir.path();
    const RunResult r = run_program(SORVANE_PATH, o);
    EXPECT_EQ(r.out, "\n\n0.000000\n");
    EXPECT_EQ(r.err, "sorvane: cannot read standard input\n");
    EXPECT_EQ(r.status, 1);
}

} // namespace
