// sorvane on damaged and hostile input: every run ends with its documented
// status, every line read gives its data line (after the messages about it),
// and what was written before a failure stays whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ended_lines.h"
#include "run_program.h"
#include "sorvane_runs.h"

namespace {

const std::string worked_body = "WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1";
const std::string worked_line = " 9.501944 12.50  30.0  8.45 137.7  5.14  90.0\n";
const std::string zero_line = " 0.000000  0.00   0.0  0.00   0.0  0.00   0.0\n";

int data_lines(const std::string& out) {
    int n = 0;
    for (const std::string& l : ended_lines(out))
        if (l.size() >= 45 && l.find("error") == std::string::npos) ++n;
    return n;
}

// sorvane with `args` on `input`, or on the file at `stdin_path` when that is
// set; no input at all comes from /dev/null.
RunResult run_on(const std::vector<std::string>& args, const std::string& input, const std::string& stdin_path) {
    RunOptions o;
    o.args = args;
    o.timeout_seconds = 30;
    o.stdin_text = input;
    o.stdin_path = stdin_path;
    if (input.empty() && stdin_path.empty()) o.stdin_path = "/dev/null";
    return run_program(SORVANE_PATH, o);
}

struct MalformedCase {
    const char* name;
    std::string input;
    std::string stdin_path;   // instead of the input, when set
    int status;
    std::string err;
    std::string out;          // the whole output; empty: only the data lines are counted
    int data;                 // data lines expected
};

TEST(SorvaneMalformed, EveryRunEndsWithItsStatusAndEveryLineIsAnswered) {
    TempDir dir;
    const std::string nul("\0", 1);
    const std::string long_line = "$" + std::string(100000, 'x') + "\n";
    const std::string huge = "1" + std::string(400, '0');
    const std::vector<MalformedCase> cases = {
        {"empty input", "", "", 0, "", "\n\n0.000000\n", 0},
        // The failure comes after the maximum, which is all that could be written.
        {"a folder as input", "", dir.path(), 1, "sorvane: cannot read standard input\n", "\n\n0.000000\n", 0},
        {"a truncated last line", transmission(worked_body) + "$WIMET,010399,0930", "", 0, "",
         worked_line + "checksum error: 0\n 0.158333 12.50  30.0  8.45 137.7  5.14  90.0\n\n\n12.500000\n", 2},
        {"binary garbage", "\x89PNG\x01\x02\xff\n" + transmission(worked_body), "", 0, "",
         "Not correct format\nchecksum error: -1\n" + zero_line + worked_line + "\n\n12.500000\n", 2},
        // 999 characters a piece: 101 pieces, each answered, none lost or overrun.
        {"a line of 100,000 characters", long_line, "", 0, "", "", 101},
        // A NUL byte ends the text of the line: the checksum after it is not seen.
        {"NUL bytes", "$WIMET,010399,093007,12.5,WS1" + nul + "*00\n" + transmission(worked_body), "", 0, "",
         "checksum error: 0\n 9.501944 12.50   0.0 12.50   0.0  0.00   0.0\n" + worked_line + "\n\n12.500000\n", 2},
        {"CRLF line ends", transmission(worked_body, "\r\n"), "", 0, "", worked_line + "\n\n12.500000\n", 1},
        {"numbers out of range", transmission("WIMET,010399,093007," + huge + ",WS1,-" + huge + ",WD1"), "", 0,
         "", "", 1},
        {"times beyond 2038 and beyond an int",
         transmission("WIMET,010140,235959,1,WS1") + transmission("WIMET,99999999999,99999999999,1,WS1"), "", 0,
         "", "", 2},
        {"values without codes and unknown codes", transmission("WIMET,010399,093007,5,ZZ9,,,7") , "", 0, "",
         "unreconized type\n 9.501944  0.00   0.0  0.00   0.0  0.00   0.0\n\n\n0.000000\n", 1},
        {"lines of separators only", ",,,,\n$\n*\n\n", "", 0, "", "", 4},
    };
    for (const MalformedCase& c : cases) {
        const RunResult r = run_on({}, c.input, c.stdin_path);
        EXPECT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.signal, 0) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        if (!c.out.empty()) {
            EXPECT_EQ(r.out, c.out) << c.name;
        }
        EXPECT_EQ(data_lines(r.out), c.data) << c.name << ": " << r.out.substr(0, 2000);
        EXPECT_EQ(r.out.substr(r.out.size() < 2 ? 0 : r.out.rfind("\n\n")).substr(0, 2), "\n\n") << c.name;
    }
}

// The same hostile input for the table: every run ends with its status and
// its summary, every row has the header's 79 cells, and what comes before a
// failure (the header) stays whole.
struct TableCase {
    const char* name;
    std::string input;
    std::string stdin_path;   // instead of the input, when set
    int status;
    std::string summary;      // the counts after "sorvane: "
    std::string last_err;     // the last line of standard error, when not the summary
    std::string other;        // the other cell of the first row, when there is a row
};

std::string summary(int lines, int rows, int checksum, int times, int unknown, int dropped, int windless) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "%d lines, %d rows, %d checksum failures, %d bad dates or times, %d unknown codes, "
                  "%d values dropped, %d rows without true wind",
                  lines, rows, checksum, times, unknown, dropped, windless);
    return text;
}

TEST(SorvaneMalformed, EveryTableRunEndsWithItsSummaryAndWholeRows) {
    TempDir dir;
    const std::string nul("\0", 1);
    const std::string long_line = "$" + std::string(100000, 'x') + "\n";
    const std::string huge = "1" + std::string(400, '0');
    // As many pairs as a line holds, each value needing a text of its own.
    std::string dense = "M,010399,0";
    int dense_pairs = 0;
    while (dense.size() + 6 < 995) {
        dense += ",.5,WS";
        ++dense_pairs;
    }
    std::string dense_other;
    for (int i = 0; i < dense_pairs; ++i) dense_other += (i == 0 ? "" : " ") + std::string("WS0=0.5");
    const std::vector<TableCase> cases = {
        {"empty input", "", "", 0, summary(0, 0, 0, 0, 0, 0, 0), "", ""},
        {"a folder as input", "", dir.path(), 1, summary(0, 0, 0, 0, 0, 0, 0),
         "sorvane: cannot read standard input", ""},
        {"a truncated last line", transmission(worked_body) + "$WIMET,010399,0930", "", 0,
         summary(2, 1, 1, 0, 0, 0, 0), "", ""},
        {"binary garbage", "\x89PNG\x01\x02\xff\n" + transmission(worked_body), "", 0, summary(2, 1, 1, 0, 0, 0, 0),
         "", ""},
        {"a line of 100,000 characters", long_line, "", 0, summary(101, 0, 101, 0, 0, 0, 0), "", ""},
        {"NUL bytes", "$WIMET,010399,093007,12.5,WS1" + nul + "*00\n" + transmission(worked_body), "", 0,
         summary(2, 1, 1, 0, 0, 0, 0), "", ""},
        {"CRLF line ends", transmission(worked_body, "\r\n"), "", 0, summary(1, 1, 0, 0, 0, 0, 0), "", ""},
        // Written as they came, every digit; the wind computed from them is infinite or not a number.
        {"numbers out of range", transmission("WIMET,010399,093007," + huge + ",AT1,-" + huge + ",AT2"), "", 0,
         summary(1, 1, 0, 0, 0, 0, 1), "", "AT2=-" + huge},
        {"times beyond 2038 and beyond an int",
         transmission("WIMET,010140,235959,1,WS1") + transmission("WIMET,99999999999,99999999999,1,WS1"), "", 0,
         summary(2, 1, 0, 1, 0, 0, 1), "", ""},
        {"values without codes and unknown codes", transmission("WIMET,010399,093007,5,ZZ9,,,7"), "", 0,
         summary(1, 1, 0, 0, 1, 1, 1), "", ""},
        {"lines of separators only", ",,,,\n$\n*\n\n", "", 0, summary(4, 0, 4, 0, 0, 0, 0), "", ""},
        {"six of a list code", transmission("WIMET,010399,093007,1,WS1,2,WS2,3,WS3,4,WS4,5,WS5,6,WS1"), "", 0,
         summary(1, 1, 0, 0, 0, 0, 1), "", "WS5=5 WS1=6"},
        {"a line full of values", transmission(dense), "", 0, summary(1, 1, 0, 0, 0, 0, 1), "", dense_other},
    };
    for (const TableCase& c : cases) {
        const RunResult r = run_on({"-c"}, c.input, c.stdin_path);
        EXPECT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.signal, 0) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;

        std::vector<std::string> err = ended_lines(r.err);
        ASSERT_FALSE(err.empty()) << c.name;
        if (!c.last_err.empty()) {
            EXPECT_EQ(err.back(), c.last_err) << c.name;
            err.pop_back();
        }
        EXPECT_EQ(err.back(), "sorvane: " + c.summary) << c.name;

        const std::vector<std::string> rows = ended_lines(r.out);
        ASSERT_FALSE(rows.empty()) << c.name;
        EXPECT_EQ(rows[0].substr(0, 5), "time,") << c.name;
        for (const std::string& row : rows) {
            std::size_t cells = 1;
            for (const char ch : row) cells += ch == ',' ? 1 : 0;
            EXPECT_EQ(cells, 79u) << c.name << ": " << row.substr(0, 200);
        }
        if (!c.other.empty()) {
            ASSERT_GE(rows.size(), 2u) << c.name;
            EXPECT_EQ(rows[1].substr(rows[1].rfind(',') + 1), c.other) << c.name;
        }
    }
}

} // namespace
