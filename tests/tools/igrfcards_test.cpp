// The converter regenerates the committed coefficient files byte for byte,
// and refuses what it cannot convert.
#include <gtest/gtest.h>

#include <dirent.h>

#include <set>
#include <string>

#include "run_program.h"

namespace {

// Root of the source tree, given by the build as a macro; both the coefficient table and the
// committed outputs are found under it.
const std::string source = UNDERWAY_SOURCE_DIR;

// Collects the entry names of dir, leaving out every name that starts with '.', so '.', '..' and
// hidden files never count.
std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    // A directory that cannot be opened gives an empty set; the comparison with the committed
    // names then fails, rather than this helper.
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

TEST(Igrfcards, RegeneratesTheCommittedFiles) {
    const TempDir out;
    RunOptions o;
    o.args = {source + "/data/igrf/igrf14coeffs.txt", out.path()};
    const RunResult r = run_program(IGRFCARDS_PATH, o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string committed = source + "/data/magfld";
    const std::set<std::string> names = names_in(committed);
    // The two name sets must be equal, so an extra or a missing output file fails before any
    // contents are compared.
    EXPECT_EQ(names_in(out.path()), names);
    // The twelve files of the 2001.0 mode and those of the date mode.
    for (const char* n : {"igrf2000", "igrf95c", "dgrf90c", "dgrf45c", "igrf1995", "igrf2025"})
        EXPECT_EQ(names.count(n), 1u) << n;
    // Each file is compared as a whole byte string, so a single differing byte, including line
    // ends, fails.
    for (const std::string& n : names)
        EXPECT_TRUE(read_file(out.file(n)) == read_file(committed + "/" + n)) << n << " differs";
}

TEST(Igrfcards, Refusals) {
    const TempDir dir;
    const std::string table = source + "/data/igrf/igrf14coeffs.txt";
    // The second line ends in 'x' where a coefficient belongs, and the converter must refuse by
    // naming that token.
    const std::string bad = dir.write("bad.txt", "g/h n m 1945.0 1950.0\ng  1  0 -30594 x\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    // Status 2 is the usage error and 1 a failed run.
    const Case cases[] = {
        {{table}, 2, "usage: igrfcards TABLE OUTDIR\n"},
        {{dir.file("none.txt"), dir.path()}, 1, "igrfcards: cannot open "},
        {{bad, dir.path()}, 1, "igrfcards: not a number: x\n"},
        {{table, dir.file("no/such/dir")}, 1, "igrfcards: cannot write "},
    };
    for (const auto& c : cases) {
        RunOptions o;
        o.args = c.args;
        const RunResult r = run_program(IGRFCARDS_PATH, o);
        EXPECT_EQ(r.status, c.status) << c.err;
        // rfind(text, 0) is 0 only when standard error starts with the expected text, so a message
        // that goes on with a path or reason still matches.
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    }
}

} // namespace
