// sorvane on damaged and hostile input: every run ends with its documented
// status, every line read gives its data line (after the messages about it),
// and what was written before a failure stays whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

std::string transmission(const std::string& body, const std::string& end = "\n") {
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", sum);
    return "$" + body + "*" + digits + end;
}

const std::string worked_body = "WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1";
const std::string worked_line = " 9.501944 12.50  30.0  8.45 137.7  5.14  90.0\n";
const std::string zero_line = " 0.000000  0.00   0.0  0.00   0.0  0.00   0.0\n";

// The messages and data lines of a run, without the closing maximum.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    for (std::size_t q; (q = text.find('\n', p)) != std::string::npos; p = q + 1)
        lines.push_back(text.substr(p, q - p));
    return lines;
}

int data_lines(const std::string& out) {
    int n = 0;
    for (const std::string& l : lines_of(out))
        if (l.size() >= 45 && l.find("error") == std::string::npos) ++n;
    return n;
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
        RunOptions o;
        o.timeout_seconds = 30;
        o.stdin_text = c.input;
        o.stdin_path = c.stdin_path;
        if (c.input.empty() && c.stdin_path.empty()) o.stdin_path = "/dev/null";
        const RunResult r = run_program(SORVANE_PATH, o);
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

} // namespace
