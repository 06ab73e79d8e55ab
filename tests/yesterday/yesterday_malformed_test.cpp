// yesterday on arguments no date token looks like: each run answers with a
// whole date and status 0, or names the month it could not read and ends
// with status 100; never a crash or a hang.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

struct MalformedCase {
    const char* name;
    std::string arg;
    std::string out;
    std::string err;
    int status;
};

TEST(YesterdayMalformed, EveryArgumentIsAnsweredOrRefusedByName) {
    const std::vector<MalformedCase> cases = {
        {"an empty argument", "", "", "yesterday: unknown month: \n", 100},
        {"an argument of 100,000 characters", std::string(100000, '7'), "",
         "yesterday: unknown month: 777\n", 100},
        {"binary garbage", "\xff\xfe\x80\x01\x02\x03\x04", "", "yesterday: unknown month: \x02\x03\x04\n", 100},
        {"a folder's path", "/", "", "yesterday: unknown month: \n", 100},
        // The line end a DOS script leaves on the argument lies past the day.
        {"CRLF after the date", "1999jan03\r\n", "1999jan02\n", "", 0},
        {"the month in capitals", "1999JAN03", "", "yesterday: unknown month: JAN\n", 100},
        {"a year past 2038", "2039jan01", "2038dec31\n", "", 0},
        {"the last four-digit year", "9999jan01", "9998dec31\n", "", 0},
        {"a five-digit year", "99999jan03", "", "yesterday: unknown month: 9ja\n", 100},
        {"a day out of range", "1999jan99", "1999jan98\n", "", 0},
        {"a negative day", "1999jan-5", "1998dec31\n", "", 0},
        {"a negative year", "-999jan03", "99jan02\n", "", 0},   // a year below 0 wraps to 99
        {"the placeholder month name", "1999illegal month", "", "yesterday: unknown month: ill\n", 100},
    };
    for (const MalformedCase& c : cases) {
        RunOptions o;
        o.timeout_seconds = 30;
        o.args = {c.arg};
        const RunResult r = run_program(YESTERDAY_PATH, o);
        EXPECT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.signal, 0) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
    }
}

} // namespace
