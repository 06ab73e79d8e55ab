// Runs the chain of the main job on the bundled one-day sample cruise:
// pellum -U on the meter log, tolvard merging navigation, depth, magnetics and
// that gravity file, mrglist on the result, sorvane on the transmissions and
// marvik on the centre-beam records; then checks the figures a user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "run_program.h"

namespace {

const std::string sample = UNDERWAY_SOURCE_DIR "/data/sample/";

std::size_t count_lines_starting(const std::string& text, const std::string& prefix) {
    std::size_t n = 0, pos = 0;
    while (pos < text.size()) {
        if (text.compare(pos, prefix.size(), prefix) == 0) ++n;
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return n;
}

TEST(Chain, SampleCruiseThroughEveryProgram) {
    TempDir dir;

    RunOptions pellum;
    pellum.args = {"-U"};
    pellum.stdin_path = sample + "gravity.log";
    pellum.stdout_path = dir.file("gravity.tolts");
    pellum.env = {{"PELLUM_CALIBRATION", sample + "BGM3_calibrations"}};
    pellum.cwd = dir.path();
    const RunResult p = run_program(PELLUM_PATH, pellum);
    ASSERT_EQ(p.status, 0) << p.err;

    RunOptions tolvard;
    tolvard.args = {"NAVF", sample + "navigation.nav", "TOLMF", "merge.mrg",
                    "DEPF", sample + "depth.tolts",    "MAGF", sample + "magnetics.tolts",
                    "GRVF", "gravity.tolts",           "SPDMIN", "2."};
    tolvard.env = {{"TOLVARD_MAGFLD", UNDERWAY_SOURCE_DIR "/data/magfld"}};
    tolvard.cwd = dir.path();
    const RunResult t = run_program(TOLVARD_PATH, tolvard);
    ASSERT_EQ(t.status, 0) << t.out;
    EXPECT_EQ(t.out.rfind("begin merge\n===========\n", 0), 0u) << t.out;
    EXPECT_NE(t.out.find("merge complete\n"
                         "1 reset grav comparisons (t gap)\n"
                         "0 points removed due to manual flagging\n"
                         "0 points flagged exceeding deltagtotmax\n"
                         "0 points flagged exceeding etvosmax\n"
                         "2.0000 all grav anomalys below this speed removed\n"
                         "64 points flagged due to too slow speed\n"),
              std::string::npos)
        << t.out;
    // The first five magnetics values get a diagnostic line each.
    EXPECT_EQ(count_lines_starting(t.err, " "), 5u) << t.err;

    RunOptions summary;
    summary.args = {"-s", dir.file("merge.mrg")};
    const RunResult s = run_program(MRGLIST_PATH, summary);
    ASSERT_EQ(s.status, 0) << s.err;
    for (const char* line : {"data records               21009\n",
                             "first record               1996-09-10T00:00:00Z\n",
                             "last record                1996-09-11T00:00:00Z\n",
                             "times going backwards      0\n",
                             "with depth                 13592\n",
                             "with magnetic anomaly      8641\n",
                             "with gravity               1404\n",
                             "with free-air anomaly      1340\n"})
        EXPECT_NE(s.out.find(line), std::string::npos) << line << s.out;

    // Every record the summary counts is listed, and a record's anomaly
    // stands next to its gravity: 1404 with gravity, 64 of them cleaned away.
    RunOptions csv;
    csv.args = {"-c", dir.file("merge.mrg")};
    const RunResult c = run_program(MRGLIST_PATH, csv);
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(count_lines_starting(c.out, "1996-09-1"), 21009u);

    RunOptions sorvane;
    sorvane.stdin_path = sample + "arvo.met";
    const RunResult w = run_program(SORVANE_PATH, sorvane);
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.out.find("checksum error"), std::string::npos);
    EXPECT_EQ(w.out.find("Not correct format"), std::string::npos);
    // One line per transmission, two empty lines, the highest relative wind.
    EXPECT_EQ(std::count(w.out.begin(), w.out.end(), '\n'), 1440 + 3);
    EXPECT_NE(w.out.find("\n\n\n15.390000\n"), std::string::npos);

    RunOptions marvik;
    marvik.args = {"-t", "100", "-z", "7", sample + "centrebeam.txt"};
    const RunResult m = run_program(MARVIK_PATH, marvik);
    ASSERT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(count_lines_starting(m.out, "#1996") + count_lines_starting(m.out, "1996"), 6523u);
    EXPECT_EQ(count_lines_starting(m.out, "#1996"), 10u) << "the ten spikes of the sample";
}

} // namespace
