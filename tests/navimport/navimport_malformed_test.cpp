// navimport on damaged and hostile input: every run ends with its status and a
// message saying what is wrong, never a signal or a hang; a run that fails
// leaves no navigation file, and one that succeeds leaves a whole one.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "checked_sentence.h"
#include "records.h"
#include "run_program.h"

namespace {

// Runs navimport once for each table entry and checks how each run ends: within the timeout,
// without a signal, with the expected exit status and with the expected fragment somewhere on
// stderr. The input is either a log written into a temporary directory from the entry's content
// or, when log_path is set, that path as it is. A run with a non-zero status must leave no output
// file. A run with status 0 must leave a whole number of fixed-length records, and exactly the
// expected number of them must not be pedigree.
struct MalformedCase {
    const char* name;
    std::string log;                 // the log's content
    std::vector<std::string> args;   // before the two file names; "LOG" stands for the log's path
    std::string log_path;            // instead of a file with the content, when set
    int status;
    std::string err_part;
    int fixes;                       // records written when the status is 0
};

TEST(NavimportMalformed, EveryRunEndsWithItsStatusAndAReason) {
    TempDir dir;
    // The RMC gives the date and the GGA one second later gives a second position, so this log
    // yields two fixes; each case that appends it expects 2.
    const std::string good = checked("GPRMC,120000,A,3600.0000,N,02800.0000,W,0,0,100996,,") + "\n" +
                             checked("GPGGA,120001,3600.0001,N,02800.0000,W,1,08,0.9,1,M,1,M,,") + "\n";
    // Only GGA sentences, with no RMC or ZDA, so no date is known unless -d supplies one.
    const std::string gga_only = checked("GPGGA,120000,3600.0000,N,02800.0000,W,1,08,0.9,1,M,1,M,,") + "\n" +
                                 checked("GPGGA,120001,3600.0001,N,02800.0000,W,1,08,0.9,1,M,1,M,,") + "\n";
    // Built with an explicit length of one: a std::string made from the "\0" literal alone would
    // stop at the NUL and be empty.
    const std::string nul("\0", 1);
    const std::vector<MalformedCase> cases = {
        {"an empty log", "", {}, "", 1, "no fix to write", 0},
        {"a truncated sentence", good + "$GPGGA,120002,3600.00", {}, "", 0, "malformed sentences         1", 2},
        {"binary garbage", "\x89PNG\r\n\x1a\n\xff\xfe$\x01\x02" + nul + "\n" + good, {}, "", 0,
         "lines without a sentence    2", 2},
        {"NUL bytes inside a sentence", "$GPGGA,120000" + nul + ",3600\n" + good, {}, "", 0, "malformed sentences         1",
         2},
        {"a line of 100,000 characters", std::string(100000, '$') + "\n" + good, {}, "", 0, "lines read                  3",
         2},
        {"no line end at all", std::string(5000, 'x'), {}, "", 1, "no fix to write", 0},
        {"GGA alone without -d", gga_only, {}, "", 1, "has no date: no RMC or ZDA sentence carries one; give the date",
         0},
        {"GGA alone with -d", gga_only, {"-d", "1996-09-10"}, "", 0, "fixes written               2", 2},
        {"a bad date in -d", gga_only, {"-d", "1996-02-30"}, "", 2, "-d wants a date YYYY-MM-DD", 0},
        {"a date in -d past 2036", gga_only, {"-d", "2037-01-01"}, "", 2, "-d wants a date", 0},
        {"a date in -d without dashes", gga_only, {"-d", "19960910"}, "", 2, "-d wants a date", 0},
        {"a speed limit of zero", good, {"-v", "0"}, "", 2, "-v wants a speed limit", 0},
        {"an interval that is no whole number", good, {"-i", "1.5"}, "", 2, "-i wants a whole number", 0},
        {"a negative smoothing width", good, {"-s", "-3"}, "", 2, "-s wants a Gaussian width", 0},
        {"an unknown option", good, {"-x", "1"}, "", 2, "unknown option -x", 0},
        {"a missing input file", "", {}, dir.file("absent.nmea"), 1,
         "cannot open " + dir.file("absent.nmea") + ": No such file or directory", 0},
        {"a folder as input", "", {}, dir.path(), 1, "cannot read " + dir.path() + ": not a regular file", 0},
        {"an endless device", "", {}, "/dev/zero", 1, "not a regular file", 0},
        {"only invalid fixes", checked("GPRMC,120000,V,,,,,,,100996,,,N") + "\n", {}, "", 1, "no fix to write", 0},
        {"a date before 1970", checked("GPZDA,115959,10,09,1969,,") + "\n" + gga_only, {}, "", 1,
         "dropped, time out of range  2", 0},
    };
    // k is read for the log's name and only then incremented with the output's name, so case k
    // uses logk and navk and no two runs share a file.
    int k = 0;
    for (const MalformedCase& c : cases) {
        // When log_path is set, that path (a missing file, a directory, /dev/zero) is passed
        // unchanged and nothing is written.
        const std::string log = c.log_path.empty() ? dir.write("log" + std::to_string(k), c.log) : c.log_path;
        const std::string nav = dir.file("nav" + std::to_string(k++));
        RunOptions o;
        // A hang, such as reading /dev/zero forever, then shows as timed_out instead of a stuck
        // test.
        o.timeout_seconds = 30;
        o.args = c.args;
        o.args.push_back(log);
        o.args.push_back(nav);
        const RunResult r = run_program(NAVIMPORT_PATH, o);
        EXPECT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.signal, 0) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        // Only a fragment of stderr is matched; summary labels are padded to one width, so
        // fragments such as the malformed count carry the padding spaces.
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << c.name << "\n" << r.err;
        const std::string bytes = read_file(nav);
        if (c.status != 0) {
            EXPECT_FALSE(std::ifstream(nav).good()) << c.name << ": a failed run leaves no file";
            continue;
        }
        // An ASSERT returns from the whole test, so a ragged file also ends every later case.
        ASSERT_EQ(bytes.size() % records::nav_reclen, 0u) << c.name;
        int fixes = 0;
        // Pedigree records begin with '#', so every other record counts as a fix; for example, the
        // truncated-sentence case must keep exactly the two fixes of the good log.
        for (std::size_t at = 0; at < bytes.size(); at += records::nav_reclen)
            if (bytes[at] != '#') ++fixes;
        EXPECT_EQ(fixes, c.fixes) << c.name;
    }
}

}  // namespace
