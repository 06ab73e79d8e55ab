// underway on damaged cruise files: each run stops before any work with
// status 1 and a message naming the line, never a crash or a hang, and
// creates no output folder at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"

namespace fs = std::filesystem;

// Each damaged file must end with status 1, no signal, no timeout and nothing on stdout. Neither
// out nor out.partial may exist afterwards, so every check, input files included, has to come
// before the output folder is made.
TEST(UnderwayMalformed, EveryDamagedCruiseFileStopsBeforeAnyWork) {
    TempDir dir;
    dir.write("nav.nav", "");
    // The empty nav.nav and the folder give cases a file that exists and a path that is a
    // directory.
    fs::create_directory(dir.file("folder"));
    struct Case {
        const char* name;
        std::string content;
        std::string message;
    };
    // /dev/zero must be refused as not a regular file rather than read without end. The upper-case
    // MAGREF is reported by its lowercase name.
    const std::vector<Case> cases = {
        {"empty", "", "c.cruise: no survey id"},
        {"binary garbage", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "c.cruise:1: a NUL byte: this is not a cruise file"},
        {"an unknown key", "survey = S\n\nnav = nav.nav\n", "c.cruise:3: unknown key \"nav\""},
        {"a line without =", "survey = S\nnavigation nav.nav\n", "c.cruise:2: expected \"key = value\""},
        {"a missing file", "survey = S\ndepth = none.tolts\n", "c.cruise:2: depth file " + dir.path() + "/none.tolts: No such file or directory"},
        {"a folder for a file", "survey = S\ngravity_log = folder\n", "c.cruise:2: gravity_log file " + dir.path() + "/folder is not a regular file"},
        {"an endless device", "survey = S\nmet = /dev/zero\n", "c.cruise:2: met file /dev/zero is not a regular file"},
        {"a bad setting", "survey = S\nnavigation = nav.nav\nMAGREF = igrf\n", "c.cruise:3: magref wants date or 2001"},
        {"a long line", "survey = S\n" + std::string(100000, 'x') + "\n", "c.cruise:2: expected \"key = value\""},
        {"CRLF and a bad value", "survey = S\r\nspdmin = fast\r\n", "c.cruise:2: spdmin wants a number"},
        {"both navigation and gps", "survey = S\nnavigation = nav.nav\ngps = nav.nav\n", "c.cruise:3: give either navigation or gps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One c.cruise is rewritten for each case. Relative names resolve in dir because the run's
        // working directory is set to it.
        dir.write("c.cruise", c.content);
        RunOptions o;
        o.args = {"c.cruise", dir.file("out")};
        o.cwd = dir.path();
        // A hang becomes a failed check here instead of a stalled test.
        o.timeout_seconds = 30;
        const RunResult r = run_program(UNDERWAY_PATH, o);
        EXPECT_EQ(r.signal, 0);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1);
        // Every message is expected with the "underway: " prefix on stderr.
        EXPECT_NE(r.err.find("underway: " + c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir.file("out")));
        EXPECT_FALSE(fs::exists(dir.file("out.partial")));
    }
}
