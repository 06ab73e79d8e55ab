#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help_and_version.h"
#include "run_program.h"

namespace {

struct DayCase {
    const char* arg;
    const char* want;
};

constexpr DayCase day_cases[] = {
    {"1999jan03", "1999jan02\n"},
    {"2000mar01", "2000feb29\n"},   // every fourth year is a leap year
    {"1999mar01", "1999feb28\n"},
    {"1900mar01", "1900feb29\n"},   // no century rule
    {"2000jan01", "1999dec31\n"},   // the year rolls back
    {"0000jan01", "99dec31\n"},     // a year below 0 wraps to 99
    {"1999mar00", "1999feb28\n"},   // day 00 behaves as day 01
    {"1999feb31", "1999feb30\n"},   // days past the month's end are taken as written
    {"1999marxx", "1999feb28\n"},   // a day that is not a number counts as 0
    {"1999dec25", "1999dec24\n"},
    {"99jan03", "99jan02\n"},       // the usage line's two-digit form
    {"00jan01", "99dec31\n"},
    {"04mar01", "04feb29\n"},
    {"1999jan", "1998dec31\n"},     // no day field: day 0, nothing read past the end
    {"1999jan1", "1998dec31\n"},    // day 1 -> day 0 -> the month before
};

TEST(Yesterday, PrintsTheDayBefore) {
    for (const auto& c : day_cases) {
        RunOptions o;
        o.args = {c.arg};
        const RunResult r = run_program(YESTERDAY_PATH, o);
        EXPECT_EQ(r.out, c.want) << "argument " << c.arg;
        EXPECT_EQ(r.err, "") << "argument " << c.arg;
        EXPECT_EQ(r.status, 0) << "argument " << c.arg;
    }
}

TEST(Yesterday, WrongArgumentCountPrintsUsage) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"1999jan03", "1999jan04"}}) {
        RunOptions o;
        o.args = args;
        const RunResult r = run_program(YESTERDAY_PATH, o);
        EXPECT_EQ(r.out, "Usage: yesterday 99jan03\n");
        EXPECT_EQ(r.status, 100);
    }
}

TEST(Yesterday, UnknownMonthIsReported) {
    struct Case {
        const char* arg;
        const char* err;
    };
    const Case cases[] = {
        {"1999Jan03", "yesterday: unknown month: Jan\n"},   // names are case-sensitive
        {"1999xyz03", "yesterday: unknown month: xyz\n"},
        {"1999", "yesterday: unknown month: \n"},
        {"", "yesterday: unknown month: \n"},
        {"1999  d03", "yesterday: unknown month:   d\n"},
    };
    for (const auto& c : cases) {
        RunOptions o;
        o.args = {c.arg};
        const RunResult r = run_program(YESTERDAY_PATH, o);
        EXPECT_EQ(r.out, "") << c.arg;
        EXPECT_EQ(r.err, c.err) << c.arg;
        EXPECT_EQ(r.status, 100) << c.arg;
    }
}

TEST(Yesterday, FullDeviceIsAnError) {
    RunOptions o;
    o.args = {"1999jan03"};
    o.stdout_path = "/dev/full";
    const RunResult r = run_program(YESTERDAY_PATH, o);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot write output"), std::string::npos) << r.err;
}

} // namespace

namespace {

TEST(Yesterday, HelpAndVersionAlone) {
    expect_help_and_version(YESTERDAY_PATH, "yesterday", "Usage: yesterday <yyyymmmdd>", "See yesterday(1).");

    // With a second word the count is wrong: the usage line and status 100, as before.
    RunOptions two;
    two.args = {"--help", "1999jan03"};
    RunResult r = run_program(YESTERDAY_PATH, two);
    EXPECT_EQ(r.status, 100);
    EXPECT_EQ(r.out, "Usage: yesterday 99jan03\n");

    RunOptions help, version;
    help.args = {"--help"};
    version.args = {"--version"};
    for (RunOptions* o : {&help, &version}) {
        o->stdout_path = "/dev/full";
        r = run_program(YESTERDAY_PATH, *o);
        EXPECT_EQ(r.status, 100) << o->args[0];
        EXPECT_EQ(r.err.rfind("yesterday: cannot write output: ", 0), 0u) << r.err;
    }
}

} // namespace
