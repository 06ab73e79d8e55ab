// sorvane -c run as a program: the table's header and rows, the messages and
// the closing summary on standard error, the sample loaded by peer readers
// (Python's csv module, GMT), and the options next to it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "sorvane_runs.h"

namespace {

// The exact first line sorvane -c writes: the time, six wind and ship columns, one column per code
// and instance, and "other" last. The Python check below expects 79 columns.
const std::string header =
    "time,rel_speed_ms,rel_dir_deg,true_speed_ms,true_dir_deg,heading_deg,ship_speed_ms,"
    "AT1,AX1,RH1,RT1,DP1,BP1,LW1,LW2,LW3,LW4,LT1,LT2,LT3,LT4,LD1,LD2,LD3,LD4,LB1,LB2,LB3,LB4,"
    "SW1,SW2,SW3,SW4,PM1,PT1,PR1,WS1,WS2,WS3,WS4,WK1,WK2,WK3,WK4,WD1,WD2,WD3,WD4,FM1,FL1,TR1,PA1,"
    "VT1,OX1,OG1,OC1,OT1,CR1,GY1,SP1,SL1,BT1,LA1,LO1,WT1,ST1,SC1,SA1,SD1,SV1,SI1,TT1,TC1,TS1,TD1,"
    "TV1,TA1,TF1,other\n";

// Splits on every separator, keeping empty fields between separators: "a,,b" gives three fields
// and an empty line gives none.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    // getline yields nothing after a trailing separator, so the empty last field is added here:
    // "a,b," gives three fields, as a row ending in an empty "other" cell needs.
    if (!line.empty() && line.back() == separator) fields.emplace_back();
    return fields;
}

// A row from the cells named in it; every other cell empty.
std::string row(const std::map<std::string, std::string>& cells) {
    // The header's newline is cut off first so the last name is "other" and not "other\n".
    const std::vector<std::string> names = split(header.substr(0, header.size() - 1), ',');
    std::string text;
    // Counts the names that matched. The check below catches a misspelt cell name in a test, which
    // would otherwise just leave a cell empty and compare wrongly.
    std::size_t used = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Every column adds its comma, filled or not, so each row has as many commas as the
        // header.
        if (i > 0) text += ',';
        if (const auto it = cells.find(names[i]); it != cells.end()) {
            text += it->second;
            ++used;
        }
    }
    EXPECT_EQ(used, cells.size()) << "a cell named in the test is not a column";
    return text + "\n";
}

// Runs sorvane -c on `input` as standard input. An empty input is given as /dev/null instead of as
// text.
RunResult run_table(const std::string& input) {
    RunOptions o;
    o.args = {"-c"};
    o.stdin_text = input;
    if (input.empty()) o.stdin_path = "/dev/null";
    return run_program(SORVANE_PATH, o);
}

TEST(SorvaneTable, RowsMessagesAndSummary) {
    const std::string input =
        transmission("WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1") +
        // No wind in this line: the last line's is not carried over. Midnight.
        transmission("WIMET,020399,000000,19.0,AT1,1016.0,BP1,75,RH1") +
        "$WIMET,020399,000100,5.0,WS1,90.0,WD1*00\n" +                       // wrong checksum
        transmission("WIMET,310499,120000,5.0,WS1") +                        // no 31 April
        // The relative wind is the line's first WS and WD, whatever their
        // instance; instances without a column and a repeat go to other.
        transmission("WIMET,311299,235959,5.50,WS2,6.5,WS1,180.0,WD1,0,GY1,0,SP1,7,WS5,8,WS1,1.5,AT2") +
        // Unknown codes and values that are no number: reported, not in the row.
        transmission("WIMET,010100,120000,12.5abc,AT1,3.0,ws1,1013.2,BP1,9,QQ") +
        "WIMET,010100,120100,1.0,AT1\n";                                     // no '$'
    const RunResult r = run_table(input);
    // The third row takes its relative wind from WS2 and WD1. With heading and ship speed 0, true
    // wind equals relative wind: 5.50 at 180.0. WS5 and AT2 have no column and the second WS1 is a
    // repeat, so all three go to other in line order. Cells keep their text as it arrived ("5.50",
    // "0").
    EXPECT_EQ(r.out, header +
                         row({{"time", "1999-03-01T09:30:07Z"}, {"rel_speed_ms", "12.5"}, {"rel_dir_deg", "30.0"},
                              {"true_speed_ms", "8.45"}, {"true_dir_deg", "137.7"}, {"heading_deg", "90.0"},
                              {"ship_speed_ms", "5.14"}, {"WS1", "12.5"}, {"WD1", "30.0"}, {"SP1", "10.0"},
                              {"GY1", "90.0"}}) +
                         row({{"time", "1999-03-02T00:00:00Z"}, {"AT1", "19.0"}, {"BP1", "1016.0"}, {"RH1", "75"}}) +
                         row({{"time", "1999-12-31T23:59:59Z"}, {"rel_speed_ms", "5.50"}, {"rel_dir_deg", "180.0"},
                              {"true_speed_ms", "5.50"}, {"true_dir_deg", "180.0"}, {"heading_deg", "0"},
                              {"ship_speed_ms", "0.00"}, {"WS2", "5.50"}, {"WS1", "6.5"}, {"WD1", "180.0"},
                              {"GY1", "0"}, {"SP1", "0"}, {"other", "WS5=7 WS1=8 AT2=1.5"}}) +
                         row({{"time", "2000-01-01T12:00:00Z"}, {"BP1", "1013.2"}}));
    EXPECT_EQ(r.err,
              "sorvane: line 3: wrong checksum: no row\n"
              "sorvane: line 4: bad date \"310499\": no row\n"
              "sorvane: line 5: WS1 given more than once: the later value is in the column other\n"
              "sorvane: line 6: value \"12.5abc\" of AT1 is not a number: dropped\n"
              "sorvane: line 6: unknown code \"ws1\": its value is not in the row\n"
              "sorvane: line 6: unknown code \"QQ*\": its value is not in the row\n"
              "sorvane: line 7: does not begin with '$': no row\n"
              "sorvane: 7 lines, 4 rows, 2 checksum failures, 1 bad dates or times, 2 unknown codes, "
              "1 values dropped, 2 rows without true wind\n");
    // Bad lines only give messages: the run still succeeds.
    EXPECT_EQ(r.status, 0);
}

TEST(SorvaneTable, LinesWithoutARow) {
    struct Case {
        const char* what;
        std::string line;
        std::string message;   // after "sorvane: line 1: "
    };
    // The control-character date is written as two literals: a hex escape reads every hex digit
    // after it, so "\x01399" would be one out-of-range escape. The message shows the byte escaped
    // as \x01.
    const Case cases[] = {
        {"no '*'", "$WIMET,010399,093007,1,AT1\n", "no checksum (no '*'): no row"},
        {"an empty line", "\n", "does not begin with '$': no row"},
        {"no date", transmission("WIMET"), "no date: no row"},
        {"no time", transmission("WIMET,010399"), "no time: no row"},
        {"a date in another shape", transmission("WIMET,1999-03-01,093007,1,AT1"),
         "bad date \"1999-03-01\": no row"},
        {"an hour 24", transmission("WIMET,010399,240000,1,AT1"), "bad time \"240000\": no row"},
        {"a time with blanks", transmission("WIMET,010399, 93007,1,AT1"), "bad time \" 93007\": no row"},
        {"a date with a control character", transmission("WIMET,01\x01" "399,093007"),
         "bad date \"01\\x01399\": no row"},
    };
    for (const Case& c : cases) {
        const RunResult r = run_table(c.line);
        EXPECT_EQ(r.out, header) << c.what;
        // Only the first line of standard error is compared. If there is no newline, npos plus one
        // wraps to 0 and the empty prefix fails the check.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "sorvane: line 1: " + c.message + "\n") << c.what;
        EXPECT_EQ(r.status, 0) << c.what;
    }
}

// With nothing read, the header is still written, every count is 0, and the status is 0.
TEST(SorvaneTable, EmptyInputGivesTheHeaderAlone) {
    const RunResult r = run_table("");
    EXPECT_EQ(r.out, header);
    EXPECT_EQ(r.err,
              "sorvane: 0 lines, 0 rows, 0 checksum failures, 0 bad dates or times, 0 unknown codes, "
              "0 values dropped, 0 rows without true wind\n");
    EXPECT_EQ(r.status, 0);
}

TEST(SorvaneTable, TrueWindAsTheClassicOutputPrintsIt) {
    // The same lines, both ways: the table's computed cells are the classic fields, unpadded.
    std::string input;
    // Each line varies every field by index. For i = 1 the body is
    // "M,010399,120000,1.07,WS1,37.1,WD1,3.11,SP1,53.1,GY1". All lines share one time.
    for (int i = 0; i < 200; ++i) {
        char body[160];
        std::snprintf(body, sizeof body, "M,010399,120000,%d.%02d,WS1,%d.%d,WD1,%d.%02d,SP1,%d.%d,GY1", i % 31,
                      (i * 7) % 100, (i * 37) % 360, i % 10, (i * 3) % 15, (i * 11) % 100, (i * 53) % 360, i % 7);
        input += transmission(body);
    }
    RunOptions o;
    o.stdin_text = input;
    // The same input without -c gives the classic whitespace-separated lines.
    const RunResult classic = run_program(SORVANE_PATH, o);
    const RunResult table = run_table(input);
    std::istringstream classic_lines(classic.out);
    std::istringstream rows(table.out);
    std::string line;
    std::string cells;
    // Skipping the header lines row n up with classic line n.
    std::getline(rows, cells);   // the header
    int compared = 0;
    // The rows run out before the classic tail (two empty lines and the maximum), so that tail is
    // never read as data.
    while (std::getline(rows, cells) && std::getline(classic_lines, line)) {
        std::istringstream fields(line);
        std::string hours, rel_speed, rel_dir, true_speed, true_dir, ship_speed, heading;
        // Classic order is hours, relative speed and direction, true speed and direction, ship
        // speed, heading. The table puts heading before ship speed, hence the indices 3, 4 and 6
        // below.
        fields >> hours >> rel_speed >> rel_dir >> true_speed >> true_dir >> ship_speed >> heading;
        const std::vector<std::string> c = split(cells, ',');
        ASSERT_GE(c.size(), 7u);
        // Reading with >> drops the classic padding, so the cells must equal the classic fields
        // digit for digit. The relative wind is not compared, because the table keeps it as it
        // arrived.
        EXPECT_EQ(c[3], true_speed) << line;
        EXPECT_EQ(c[4], true_dir) << line;
        EXPECT_EQ(c[6], ship_speed) << line;
        ++compared;
    }
    // Fails if either output had fewer than 200 data lines, since the loop stops at the shorter
    // one.
    EXPECT_EQ(compared, 200);
}

// What the shell finds on the PATH; empty when it is not there.
std::string tool(const std::string& name) {
    // Asks /bin/sh for `command -v name`, which prints the path when the tool is found and nothing
    // otherwise.
    RunOptions o;
    o.args = {"-c", "command -v " + name};
    // The trailing newline of the shell's output is stripped so the path can be run as is.
    std::string path = run_program("/bin/sh", o).out;
    while (!path.empty() && path.back() == '\n') path.pop_back();
    return path;
}

// The shipped sample converted by sorvane -c: the CSV text is kept in a file in its own temporary
// folder for outside readers, and also split into cells here.
struct SampleTable {
    TempDir dir;
    std::string path;
    std::vector<std::vector<std::string>> rows;   // the header first
    SampleTable() {
        RunOptions o;
        o.args = {"-c"};
        o.stdin_path = std::string(UNDERWAY_SOURCE_DIR) + "/data/sample/arvo.met";
        const RunResult r = run_program(SORVANE_PATH, o);
        EXPECT_EQ(r.status, 0);
        // All 1440 sample lines must give rows with true wind and no message. The GMT range checks
        // rely on every wind cell being filled.
        EXPECT_EQ(r.err,
                  "sorvane: 1440 lines, 1440 rows, 0 checksum failures, 0 bad dates or times, 0 unknown codes, "
                  "0 values dropped, 0 rows without true wind\n");
        // `path` is what the folder's write gives back. It is passed to the outside readers.
        path = dir.write("arvo.csv", r.out);
        std::istringstream in(r.out);
        // rows[0] is the header, so data row i is rows[i].
        for (std::string line; std::getline(in, line);) rows.push_back(split(line, ','));
    }
};

TEST(SorvaneTable, SampleLoadsWithPythonCsv) {
    const std::string python = tool("python3");
    if (python.empty()) GTEST_SKIP() << "python3 is not installed";
    SampleTable t;
    RunOptions o;
    // The script prints the data-row count, the header's column count, the number of rows whose
    // length differs from the header, and the first and last time cells.
    o.args = {"-c",
              "import csv, sys\n"
              "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
              "ragged = [i for i, r in enumerate(rows) if len(r) != len(rows[0])]\n"
              "print(len(rows) - 1, len(rows[0]), len(ragged), rows[1][0], rows[-1][0])\n",
              t.path};
    const RunResult r = run_program(python, o);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "1440 79 0 1996-09-10T00:00:17Z 1996-09-10T23:59:17Z\n");
}

TEST(SorvaneTable, SampleLoadsWithGmtInfo) {
    const std::string gmt = tool("gmt");
    if (gmt.empty()) GTEST_SKIP() << "gmt is not installed";
    SampleTable t;
    // Header plus 1440 rows. Checked before the loop below indexes the cells.
    ASSERT_EQ(t.rows.size(), 1441u);

    RunOptions o;
    o.cwd = t.dir.path();   // GMT keeps its history in the working folder
    o.env = {{"HOME", t.dir.path()}};
    // -h1 skips the header record and -f0T reads the first column as an absolute time.
    o.args = {"info", "-h1", "-f0T", t.path};
    const RunResult count = run_program(gmt, o);
    EXPECT_EQ(count.status, 0) << count.err;
    // GMT must count 1440 records over the same time span the Python check sees.
    EXPECT_NE(count.out.find("N = 1440\t<1996-09-10T00:00:17/1996-09-10T23:59:17>"), std::string::npos)
        << count.out;

    // The wind columns are filled in every row of the sample, so GMT reads
    // them where they stand (it takes a run of commas as one): its ranges
    // must be those of the table's own cells.
    o.args = {"info", "-h1", "-f0T", "-C", t.path};
    // With -C the ranges come as bare numbers: time min and max first, then a min and max pair per
    // column.
    const RunResult ranges = run_program(gmt, o);
    EXPECT_EQ(ranges.status, 0) << ranges.err;
    std::istringstream fields(ranges.out);
    std::string first, last;
    fields >> first >> last;
    EXPECT_EQ(first, "1996-09-10T00:00:17");
    EXPECT_EQ(last, "1996-09-10T23:59:17");
    // Columns 1 to 6 are rel_speed_ms through ship_speed_ms, each compared with the range of its
    // own cells.
    for (std::size_t column = 1; column <= 6; ++column) {
        // Starting at plus and minus infinity, the first value becomes both low and high.
        double low = HUGE_VAL, high = -HUGE_VAL;
        for (std::size_t i = 1; i < t.rows.size(); ++i) {
            const double v = std::strtod(t.rows[i][column].c_str(), nullptr);
            low = std::fmin(low, v);
            high = std::fmax(high, v);
        }
        double gmt_low = 0.0, gmt_high = 0.0;
        // Fails at once if GMT printed fewer numbers than the six column pairs.
        ASSERT_TRUE(fields >> gmt_low >> gmt_high) << ranges.out;
        // A failure names the column from the header.
        EXPECT_DOUBLE_EQ(gmt_low, low) << t.rows[0][column];
        EXPECT_DOUBLE_EQ(gmt_high, high) << t.rows[0][column];
    }
}

TEST(SorvaneTable, FullOutputDeviceIsAnError) {
    // Empty input for the table run is /dev/null. The helper swaps in text for its 1 and 20000
    // line runs.
    RunOptions empty_input;
    empty_input.args = {"-c"};
    empty_input.stdin_path = "/dev/null";
    expect_full_output_device_fails(empty_input);
}

TEST(SorvaneTable, UnreadableInputIsAnError) {
    TempDir dir;
    RunOptions o;
    o.args = {"-c"};
    // A directory as standard input: the header and the zero summary still come out, then the read
    // error, and the status is 1.
    o.stdin_path = dir.path();
    const RunResult r = run_program(SORVANE_PATH, o);
    EXPECT_EQ(r.out, header);
    EXPECT_EQ(r.err,
              "sorvane: 0 lines, 0 rows, 0 checksum failures, 0 bad dates or times, 0 unknown codes, "
              "0 values dropped, 0 rows without true wind\n"
              "sorvane: cannot read standard input\n");
    EXPECT_EQ(r.status, 1);
}

TEST(SorvaneOptions, HelpVersionAndArguments) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;   // a prefix of the output
        std::string err;
    };
    // The same transmission is fed to every case, so a case that falls back to the classic output
    // prints its data line.
    const std::string worked = transmission("M,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1");
    const Case cases[] = {
        {{"--help"}, 0, "Usage: sorvane [-c] < transmissions\n", ""},
        {{"--version"}, 0, "sorvane (underway) " UNDERWAY_VERSION "\n", ""},
        // Not alone: ignored like every argument of the classic output.
        {{"--help", "x"}, 0, " 9.501944 12.50  30.0  8.45 137.7  5.14  90.0\n", ""},
        {{"-c", "-c"}, 0, header, ""},
        {{"-c", "transmissions.met"}, 2, "",
         "sorvane: unexpected argument \"transmissions.met\": sorvane -c reads the transmissions on standard "
         "input only\n"},
        {{"x", "-c"}, 2, "",
         "sorvane: unexpected argument \"x\": sorvane -c reads the transmissions on standard input only\n"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.args = c.args;
        o.stdin_text = worked;
        const RunResult r = run_program(SORVANE_PATH, o);
        // args[0] names the case in a failure message.
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.args[0];
        // Standard error is compared for the failing cases and the help and version runs. Only the
        // "-c -c" run goes unchecked, since its standard error holds the summary.
        if (c.status != 0 || c.args[0] == "--help" || c.args[0] == "--version") {
            EXPECT_EQ(r.err, c.err) << c.args[0];
        }
    }
    RunOptions o;
    // --help alone, with no input text: the help must name the -c option and the manual page
    // sorvane(1).
    o.args = {"--help"};
    const std::string help = run_program(SORVANE_PATH, o).out;
    EXPECT_NE(help.find("-c"), std::string::npos);
    EXPECT_NE(help.find("sorvane(1)"), std::string::npos);
}

TEST(SorvaneOptions, HintWhenReadingFromATerminal) {
    // Standard input is a pseudo-terminal whose user typed Ctrl-D at once.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) GTEST_SKIP() << "no pseudo-terminal on this machine";
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string device = ptsname(terminal);
    // Ctrl-D written on the master ends the slave reader's input at once, so the run sees no
    // transmissions.
    ASSERT_EQ(write(terminal, "\x04", 1), 1);
    for (const bool table : {false, true}) {
        RunOptions o;
        if (table) o.args = {"-c"};
        o.stdin_path = device;
        // A run that blocks on the terminal is cut off after 20 seconds and shows as timed_out
        // instead of hanging the test.
        o.timeout_seconds = 20;
        const RunResult r = run_program(SORVANE_PATH, o);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
                  "sorvane: reading transmission lines from standard input (end with Ctrl-D)\n");
        // Each mode ends as it does for empty input: the header alone, or two empty lines and the
        // maximum 0.000000.
        EXPECT_EQ(r.out, table ? header : "\n\n0.000000\n");
        EXPECT_EQ(r.status, 0);
        // The classic run used up the queued Ctrl-D, so another is written for the table run.
        // Nothing runs after the table run, so it needs none.
        if (!table) {
            ASSERT_EQ(write(terminal, "\x04", 1), 1);
        }
    }
    close(terminal);
}

} // namespace
