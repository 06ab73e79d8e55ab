// marvik on damaged and hostile input: every run ends with its documented
// status and message, and every line of the input comes back, in order, whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string lead = "2004 075 12:00:01.250 EM ";
// The fixed line, then the input's name and the system's reason for refusing it.
std::string no_input(const std::string& path, const std::string& reason) {
    return "marvik: Could not open input file! \nmarvik: " + path + ": " + reason + "\n";
}
const std::string usage =
    "marvik: Usage error!\nmarvik: USAGE: marvik -t <threshold> -z <filter_size> [inputfile]\n";

std::string records(const std::vector<std::string>& depths, const std::string& end = "\n") {
    std::string text;
    for (const std::string& d : depths) text += lead + d + end;
    return text;
}

std::string commented(const std::vector<std::string>& depths) {
    std::string text;
    for (const std::string& d : depths) text += "#" + lead + d + "\n";
    return text;
}

struct MalformedCase {
    const char* name;
    std::vector<std::string> args;   // "@" stands for the input written to a file
    std::string input;
    std::string out;
    int status;
    std::string err;
};

TEST(MarvikMalformed, EveryRunEndsWithItsStatusAndEveryLineComesBack) {
    const std::string spike = records({"10", "11", "50", "12", "13"});
    const std::string spike_out = records({"10", "11"}) + "#" + lead + "50\n" + records({"12", "13"});
    const std::string long_line = lead + std::string(100000, '7');
    const std::string garbage = "\x89PNG\r\n\x1a\n\xff\xfe\x80\x01 binary\x7f";
    const std::string nul_record = lead + std::string("12\0x", 4);
    const std::string huge = "1" + std::string(400, '0');   // beyond a float: infinite

    const std::vector<MalformedCase> cases = {
        {"empty file", {"-t", "5", "-z", "3", "@"}, "", "", 0, ""},
        {"empty standard input", {"-t", "5", "-z", "3"}, "", "", 0, ""},
        {"a directory", {"-t", "5", "-z", "3", "/"}, "", "", 3, no_input("/", "Is a directory")},
        {"a missing file", {"-t", "5", "-z", "3", "/nonexistent/cb.txt"}, "", "", 3,
         no_input("/nonexistent/cb.txt", "No such file or directory")},
        // A plain file where a folder should be: refused before any byte is read.
        {"a path through a plain file", {"-t", "5", "-z", "3", "/dev/null/cb.txt"}, "", "", 3,
         no_input("/dev/null/cb.txt", "Not a directory")},
        // A logger that stopped mid-record: the cut record has no depth and is
        // commented out; the newline it lacked is added.
        {"truncated last record", {"-t", "5", "-z", "3", "@"}, spike + "2004 075 12:0",
         spike_out + "#2004 075 12:0\n", 0, ""},
        {"binary garbage", {"-t", "5", "-z", "3", "@"}, garbage + "\n" + spike, garbage + "\n" + spike_out, 0, ""},
        {"a line of 100,000 characters", {"-t", "5", "-z", "3", "@"}, spike + long_line + "\n",
         spike_out + "#" + long_line + "\n", 0, ""},
        // The bytes after a NUL belong to the line as much as those before it.
        {"NUL bytes in a record", {"-t", "5", "-z", "3", "@"}, spike + nul_record + "\n" + records({"14"}),
         spike_out + "#" + nul_record + "\n" + records({"14"}), 0, ""},
        // DOS line ends: the depths are read, the lines come back as they were.
        {"CRLF line ends", {"-t", "5", "-z", "3", "@"}, records({"10", "11", "50", "12", "13"}, "\r\n"),
         records({"10", "11"}, "\r\n") + "#" + lead + "50\r\n" + records({"12", "13"}, "\r\n"), 0, ""},
        {"a depth beyond any float", {"-t", "5", "-z", "3", "@"}, records({"10", "11", huge, "12", "13"}),
         records({"10", "11"}) + "#" + lead + huge + "\n" + records({"12", "13"}), 0, ""},
        {"depths that are not numbers", {"-t", "5", "-z", "3", "@"},
         records({"-", "1e3", "+4", "1.2.3", "nan", "inf"}),
         commented({"-", "1e3", "+4", "1.2.3", "nan", "inf"}), 0, ""},
        {"a year beyond 2038 in the leading field", {"-t", "5", "-z", "3", "@"},
         "2100 075 12:00:01.250 EM 10\n" + spike, "2100 075 12:00:01.250 EM 10\n" + spike_out, 0, ""},
        {"a window wider than the stream", {"-t", "5", "-z", "4294967295", "@"}, spike, spike, 0, ""},
        {"a window beyond the unsigned range", {"-t", "5", "-z", "4294967296", "@"}, spike, "", 1, usage},
        {"an infinite threshold", {"-t", huge, "-z", "3", "@"}, spike, spike, 0, ""},
        {"blank and carriage-return lines", {"-t", "5", "-z", "3", "@"}, "\n\r\n \n" + spike,
         "\n\r\n \n" + spike_out, 0, ""},
    };
    for (const MalformedCase& c : cases) {
        TempDir dir;
        RunOptions o;
        o.timeout_seconds = 30;
        for (const std::string& a : c.args) o.args.push_back(a == "@" ? dir.write("cb.txt", c.input) : a);
        if (c.args.empty() || c.args.back() != "@") o.stdin_text = c.input;
        const RunResult r = run_program(MARVIK_PATH, o);
        EXPECT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.signal, 0) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_TRUE(r.out == c.out) << c.name << ": got\n" << r.out.substr(0, 400);
    }
}

} // namespace
