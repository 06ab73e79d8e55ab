// An installed tolvard finds the coefficient files installed beside it
// (PREFIX/bin/tolvard and PREFIX/share/underway/magfld), whatever PREFIX is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "merge_fixture.h"
#include "mrgcom.h"
#include "run_program.h"

namespace fs = std::filesystem;

TEST(TolvardInstall, FindsTheCoefficientFilesBesideTheProgram) {
    TempDir prefix;
    fs::create_directories(prefix.file("bin"));
    fs::copy_file(TOLVARD_PATH, prefix.file("bin/tolvard"));
    fs::create_directories(prefix.file("share/underway"));
    fs::copy(UNDERWAY_SOURCE_DIR "/data/magfld", prefix.file("share/underway/magfld"));

    TempDir work;
    std::vector<nav_fix> fixes;
    for (int i = 0; i < 3; ++i) fixes.push_back(fix_at(978307200 + 60 * i, 7200 + i, 0, 19800, 0));
    write_bytes(work.file("nav"), nav_bytes(fixes));
    work.write("mag", tolts_line("010101", {{0, 0, 0, 45000}, {0, 1, 0, 45000}}));

    RunOptions o;
    o.args = {"NAVF", "nav", "TOLMF", "out.mrg", "MAGF", "mag"};
    o.cwd = work.path();
    o.unset_env = {"TOLVARD_MAGFLD"};
    const RunResult r = run_program(prefix.file("bin/tolvard"), o);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const merge_file m = decode_merge(read_file(work.file("out.mrg")));
    ASSERT_EQ(m.data.size(), 3u);
    EXPECT_NE(m.data[0].mvalue[2], missing_value);

    // Without the files beside it (and none in the other places) it says which file it lacks.
    fs::remove_all(prefix.file("share"));
    fs::remove(work.file("out.mrg"));
    const RunResult bare = run_program(prefix.file("bin/tolvard"), o);
    if (!fs::exists("/usr/local/src/lib/MAGFLD/igrf2000") &&
        !fs::exists(MAGFLD_INSTALLED_FILE)) {
        EXPECT_EQ(bare.status, 1) << bare.out;
        EXPECT_NE(bare.out.find("igrf2000"), std::string::npos) << bare.out;
    }
}
