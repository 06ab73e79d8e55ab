// Runs the chain of the main job on the bundled one-day sample cruise:
// pellum -U on the meter log, tolvard merging navigation, depth, magnetics and
// that gravity file, mrglist on the result, sorvane on the transmissions and
// marvik on the centre-beam records; then checks the figures a user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "records.h"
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
    // The first five magnetics values get a diagnostic line each: place, year,
    // reference field, anomaly. 42924.59 nT at 36.5398 N 26.4707 W is within
    // 0.02 nT of an independent double-precision synthesis of IGRF-14
    // interpolated alike (42924.58); the anomaly is (429880 - 429245.9), truncated.
    EXPECT_EQ(t.err, " 36.5398 -26.4707 2001.00000 42924.59 634\n"
                     " 36.5397 -26.4701 2001.00000 42924.49 625\n"
                     " 36.5396 -26.4694 2001.00000 42924.39 596\n"
                     " 36.5395 -26.4688 2001.00000 42924.29 617\n"
                     " 36.5393 -26.4681 2001.00000 42924.19 628\n");

    // Every value of the merge file, pinned through the sum and count of each
    // kind: a reference field or anomaly one float step off in a few of the
    // 8641 magnetics records changes the anomaly sum.
    {
        std::ifstream in(dir.file("merge.mrg"), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_EQ(bytes.size() % records::merge_reclen, 0u);
        long long sum[records::merge_values] = {}, count[records::merge_values] = {};
        for (std::size_t at = 0; at < bytes.size(); at += records::merge_reclen) {
            const auto* rec = reinterpret_cast<const unsigned char*>(bytes.data() + at);
            if (records::is_pedigree(rec)) continue;
            const records::MergeRecord r = records::decode_merge(rec);
            for (int k = 0; k < records::merge_values; ++k) {
                if (r.mvalue[k] == records::missing) continue;
                sum[k] += r.mvalue[k];
                ++count[k];
            }
        }
        const long long want_sum[] = {797862994, 3684430100, 7430936, 1375683345, 692836};
        const long long want_count[] = {13592, 8641, 8641, 1404, 1340};
        for (int k = 0; k < records::merge_values; ++k) {
            EXPECT_EQ(sum[k], want_sum[k]) << "value " << k;
            EXPECT_EQ(count[k], want_count[k]) << "value " << k;
        }
    }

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
    // A few records in full: the first (a fix with depth, magnetics and
    // gravity, its free-air anomaly cleaned away), one of magnetics alone,
    // the first with a free-air anomaly, and the last.
    for (const char* line : {
             "\n1996-09-10T00:00:00Z,36.5398250,-26.4707100,5153.025,42988.0,63.4,979809,NaN\n",
             "\n1996-09-10T00:00:10Z,36.5397050,-26.4700533,NaN,42987.0,62.5,NaN,NaN\n",
             "\n1996-09-10T00:01:00Z,36.5390917,-26.4668267,NaN,42988.0,64.0,979809,12.18\n",
             "\n1996-09-11T00:00:00Z,35.0796333,-28.2761267,NaN,42316.0,7.0,979817,12.26\n"})
        EXPECT_NE(c.out.find(line), std::string::npos) << line;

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
