// Gravity day by day: the log is cut into days, each filtered with its
// neighbours around it, and the days' own minutes joined. The joined series
// must be the one a single run of pellum -U over the whole log writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gravday.h"
#include "run_program.h"
#include "stop.h"

using underway::join_day_series;
using underway::LogDay;
using underway::split_log_days;

namespace {

const std::int64_t day0 = 20148;   // 2025-03-01

std::string reading(long long t, int ms, double counts) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%lld %d %.2f\n", t, ms, counts);
    return buf;
}

// One pellum -U run over the whole log, and underway's gravity stage over the
// same log; both with the same calibration and no header file.
void expect_days_join_to_one_run(const TempDir& dir, const std::string& log_name, const std::string& jobs) {
    RunOptions whole;
    whole.args = {"-U"};
    whole.stdin_path = dir.file(log_name);
    whole.env["PELLUM_CALIBRATION"] = dir.file("BGM3_calibrations");
    whole.cwd = dir.path();
    const RunResult one = run_program(PELLUM_PATH, whole);
    ASSERT_EQ(one.status, 0) << one.err.substr(0, 500);
    ASSERT_GT(underway::count_series_values(one.out), 500u);

    dir.write("g.cruise", "survey = G\ngravity_log = " + log_name + "\ncalibration = BGM3_calibrations\n");
    RunOptions u;
    u.args = {"-j", jobs, dir.file("g.cruise"), dir.file("out-" + jobs)};
    const RunResult r = run_program(UNDERWAY_PATH, u);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string joined = read_file(dir.file("out-" + jobs + "/gravity.tolts"));
    // The summary counts each of the filter's events once, as the one run prints them.
    const std::string summary = read_file(dir.file("out-" + jobs + "/summary.txt"));
    const std::pair<const char*, const char*> kinds[] = {
        {"Wild count at record", "x gravity: wild meter count"},
        {"time gap at: ", "x gravity: gravity minute not written: time gap"},
        {"void-value at: ", "x gravity: gravity minute not written: void reading"}};
    for (const auto& [message, kind] : kinds) {
        std::size_t n = 0;
        for (std::size_t p = one.err.find(message); p != std::string::npos; p = one.err.find(message, p + 1)) ++n;
        if (n > 0) {
            EXPECT_NE(summary.find("  " + std::to_string(n) + " " + kind), std::string::npos) << kind << "\n" << summary;
        } else {
            // An event the one run never printed must not appear from a day's margin either.
            EXPECT_EQ(summary.find(" " + std::string(kind)), std::string::npos) << kind << "\n" << summary;
        }
    }
    EXPECT_EQ(joined.size(), one.out.size());
    EXPECT_TRUE(joined == one.out) << "the joined days differ from one run over the whole log";
}

}  // namespace

TEST(GravityDays, SplitFollowsThePlacedSecondsAndKeepsMargins) {
    std::string log = "not a reading\n";
    const long long midnight = (day0 + 1) * 86400;
    for (long long t = midnight - 5; t < midnight + 5; ++t) log += reading(t, 100, 24000.0);
    // A reading 23:59:59.7 is placed at 00:00:00 when the second before it is
    // taken: it belongs to the next day.
    const std::vector<LogDay> days = split_log_days(log, 2, 100);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].day, day0);
    EXPECT_EQ(days[0].readings, 5u);
    EXPECT_EQ(days[1].readings, 5u);
    EXPECT_EQ(days[0].begin, 0u);   // the first day takes the lines before its first reading
    // Day 1 ends two readings into day 2; day 2 starts two readings before its first.
    const std::string part0(log.substr(days[0].begin, days[0].end - days[0].begin));
    const std::string part1(log.substr(days[1].begin, days[1].end - days[1].begin));
    EXPECT_EQ(part0, log.substr(0, log.find(reading(midnight + 2, 100, 24000.0))));
    EXPECT_EQ(part1.substr(0, part1.find('\n') + 1), reading(midnight - 2, 100, 24000.0));
    EXPECT_EQ(days[1].end, log.size());
}

TEST(GravityDays, ADayStartsWhereOneRunWouldPlaceTheReadingsTheSame) {
    // A repeated second pushes every later reading one second on until the
    // log skips a second: a day run must start before the push.
    std::string log;
    const long long midnight = (day0 + 1) * 86400;
    long long t = midnight - 20;
    log += reading(t - 1, 100, 1.0);
    log += reading(t - 1, 200, 1.0);   // repeated: placed at t; every later one a second late
    for (; t < midnight + 20; ++t) log += reading(t, 100, 1.0);
    log += reading(t + 1, 100, 1.0);   // a skipped second ends the push
    const std::vector<LogDay> days = split_log_days(log, 3, 1000);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].readings, 21u);     // placed times up to midnight - 1
    EXPECT_EQ(days[1].begin, 0u);         // no reading in between is left at its own second
    EXPECT_FALSE(days[1].fresh_start);
    // With too short a look-back the day starts fresh, and says so.
    const std::vector<LogDay> short_look = split_log_days(log, 3, 5);
    EXPECT_TRUE(short_look[1].fresh_start);
}

TEST(GravityDays, JoinKeepsEachDaysOwnLinesUnderOneHeader) {
    const std::string header = "### grav.tolts.<date> file produced by pellum\n# BGM-3 meter\n";
    const std::string a = header + "250301g23580007000 23590007001 \n250302g00000007002 \n## end of tolts file.\n";
    const std::string b = header + "250301g23590007001 \n250302g00000007002 00010007003 \n## end of tolts file.\n";
    const std::string c = header + "\n## end of tolts file.\n";   // a day without a value
    EXPECT_EQ(join_day_series({day0, day0 + 1, day0 + 2}, {a, b, c}),
              header + "250301g23580007000 23590007001 \n250302g00000007002 00010007003 \n## end of tolts file.\n");
    EXPECT_EQ(join_day_series({day0}, {c}), c);
    EXPECT_EQ(underway::count_series_values(a), 3u);

    struct Bad {
        std::string output, message;
    };
    const std::vector<Bad> bad = {
        {header + "250301g23580007000 \n", "the series has no end line"},
        {header + "250301g2358000", "does not end with a whole line"},
        {header + "hello\n## end of tolts file.\n", "not a gravity series data line"},
        {header + "250301g23580007000 23570007000 \n## end of tolts file.\n", "does not follow the one before it"},
    };
    for (const Bad& k : bad) {
        try {
            join_day_series({day0}, {k.output});
            ADD_FAILURE() << "joined: " << k.output;
        } catch (const underway::Stop& s) {
            EXPECT_NE(s.message.find(k.message), std::string::npos) << s.message;
        }
    }
}

TEST(GravityDays, FourDaysJoinedEqualOneRunOverTheWholeLog) {
    TempDir dir;
    RunOptions gen;
    gen.args = {"--seed", "7", "--days", "4", "--start", "2025-03-01T00:00", "--files", "grav,cal",
                "--out", dir.path()};
    const RunResult g = run_program(GENCRUISE_PATH, gen);
    ASSERT_EQ(g.status, 0) << g.err;
    // Under the filter's table of 400,000 readings, so one run can take it whole.
    const std::string log = read_file(dir.file("gravity.log"));
    const std::vector<LogDay> days = split_log_days(log);
    EXPECT_EQ(days.size(), 6u);   // the log starts before the first midnight and ends after the last
    expect_days_join_to_one_run(dir, "gravity.log", "1");
    expect_days_join_to_one_run(dir, "gravity.log", "3");
    EXPECT_EQ(read_file(dir.file("out-1/gravity.tolts")), read_file(dir.file("out-3/gravity.tolts")));
}

TEST(GravityDays, SecondsPushedPastMidnightJoinLikeOneRun) {
    // Two days at one reading a second, every millisecond field above 500 so
    // that the filter's placement matters; a repeated second at 20:00 pushes
    // every later reading on until a skipped second at 03:00 the next day.
    TempDir dir;
    dir.write("BGM3_calibrations", "1.00000 0.00000\n");   // lines under 10 characters are skipped
    std::string log;
    const long long start = day0 * 86400 + 18 * 3600;
    const long long end = start + 16 * 3600;
    for (long long t = start; t < end; ++t) {
        if (t == start + 11 * 3600) continue;   // the skipped second
        const double counts = 980000.0 + 50.0 * static_cast<double>((t * 7919) % 97) / 97.0;
        log += reading(t, 600 + static_cast<int>(t % 300), counts);
        if (t == start + 2 * 3600) log += reading(t, 700, counts);   // the repeated second
    }
    dir.write("pushed.log", log);
    expect_days_join_to_one_run(dir, "pushed.log", "2");
}
