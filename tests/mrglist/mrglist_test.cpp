// mrglist against merge files written here record by record: every value it
// prints must be the value encoded, and anything that is not a merge file must
// be refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "pedigree_record.h"
#include "records.h"
#include "run_program.h"

namespace {

constexpr std::int32_t miss = records::missing;

// One pedigree line as the merge program writes it: key, then as much text as
// fits, continued in records that repeat the key, the last one blank-filled.
std::string pedigree(const std::string& key, const std::string& text) {
    return records::pedigree_line(key, text, records::merge_reclen);
}

struct Rec {
    std::int32_t time;
    std::int16_t nlatmn, nlatpm, nlonmn, nlonpm;
    std::int32_t v[5];
    const char* csv;   // the line mrglist must print for it
};

std::string record(const Rec& r) {
    records::MergeRecord m;
    m.time = r.time;
    m.pos = {r.nlatmn, r.nlatpm, r.nlonmn, r.nlonpm};
    for (int k = 0; k < records::merge_values; ++k) m.mvalue[k] = r.v[k];
    unsigned char rec[records::merge_reclen];
    records::encode_merge(m, rec);
    return {reinterpret_cast<const char*>(rec), sizeof rec};
}

const Rec records[] = {
    // 12:00 UTC 2001-01-01 at 45 deg 30.5' S, 170 deg 15.25' W
    {978350400, 2669, 5000, 11384, 7500, {1333, 456789, -1234, 980123, -2345},
     "2001-01-01T12:00:00Z,-45.5083333,-170.2541667,99.975,45678.9,-123.4,980123,-23.45"},
    // only gravity; its anomaly removed by the cleaning
    {978350460, 5400, 0, 0, 0, {miss, miss, miss, 978000, miss},
     "2001-01-01T12:01:00Z,0.0000000,0.0000000,NaN,NaN,NaN,978000,NaN"},
    // small negative values keep their sign below one unit
    {978350461, 10799, 9999, 21599, 9999, {-1, -5, -9, -3, -5},
     "2001-01-01T12:01:01Z,89.9999983,-0.0000017,-0.075,-0.5,-0.9,-3,-0.05"},
    // 180 degrees exactly stays east; the last second a 32-bit time holds
    {2147483647, 5430, 2500, 10800, 0, {40, 0, 0, 0, 0},
     "2038-01-19T03:14:07Z,0.5041667,180.0000000,3.000,0.0,0.0,0,0.00"},
    // before 1970; a navigation fix that carries no value at all
    {-1, 0, 0, 10799, 9999, {miss, miss, miss, miss, miss},
     "1969-12-31T23:59:59Z,-90.0000000,179.9999983,NaN,NaN,NaN,NaN,NaN"},
    // a leap day
    {951782400, 7800, 1, 60, 5, {66666, 654321, 12345, 1000000, 123456},
     "2000-02-29T00:00:00Z,40.0000017,1.0000083,4999.950,65432.1,1234.5,1000000,1234.56"},
};

std::string merge_file(const std::vector<Rec>& recs) {
    std::string s = pedigree("##FT:", "  40 tolmrg by tolvard");
    s += pedigree("##CD:", "/home/survey/cruise/merge/output/folder/of/fifty");   // two records
    s += pedigree("##CM:", std::string(35, 'x'));   // fills its record exactly,
    s += pedigree("##CM:", "");                     // so only the blanks mark a new line
    s += pedigree("##*end", " FILE PEDIGREE ******");
    for (const Rec& r : recs) s += record(r);
    return s;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

RunResult mrglist(const std::vector<std::string>& args) {
    RunOptions o;
    o.args = args;
    return run_program(MRGLIST_PATH, o);
}

TEST(Mrglist, CsvGivesBackEveryEncodedValue) {
    TempDir dir;
    const std::string path = dir.write("t.mrg", merge_file({std::begin(records), std::end(records)}));
    const RunResult r = mrglist({"-c", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), std::size(records) + 1);
    EXPECT_EQ(got[0],
              "time,latitude,longitude,depth_m,mag_total_nT,mag_anomaly_nT,gravity_mGal,free_air_mGal");
    for (std::size_t i = 0; i < std::size(records); ++i)
        EXPECT_EQ(got[i + 1], records[i].csv) << "record " << i;
}

TEST(Mrglist, TextListsPedigreeThenTheSameValuesInColumns) {
    TempDir dir;
    const std::string path = dir.write("t.mrg", merge_file({std::begin(records), std::end(records)}));
    const RunResult r = mrglist({path});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    const std::vector<std::string> want_pedigree = {
        "##FT:  40 tolmrg by tolvard",
        "##CD:/home/survey/cruise/merge/output/folder/of/fifty",   // continuation joined
        "##CM:" + std::string(35, 'x'),
        "##CM:",   // an empty comment line is a line of its own
        "##*end FILE PEDIGREE ******",
    };
    ASSERT_EQ(got.size(), want_pedigree.size() + std::size(records));
    for (std::size_t i = 0; i < want_pedigree.size(); ++i) EXPECT_EQ(got[i], want_pedigree[i]);
    for (std::size_t i = 0; i < std::size(records); ++i) {
        const std::string& line = got[want_pedigree.size() + i];
        std::istringstream words(line);
        std::string joined, w;
        while (words >> w) joined += (joined.empty() ? "" : ",") + w;
        EXPECT_EQ(joined, records[i].csv) << "record " << i;
        EXPECT_EQ(line.size(), got[want_pedigree.size()].size()) << "columns line up: " << line;
    }
}

TEST(Mrglist, SummaryCountsRecordsAndValues) {
    TempDir dir;
    const std::string path = dir.write("t.mrg", merge_file({std::begin(records), std::end(records)}));
    const RunResult r = mrglist({"-s", path});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string want = "merge file                 " + path +
                             "\n"
                             "pedigree lines             5\n"
                             "data records               6\n"
                             "first record               2001-01-01T12:00:00Z\n"
                             "last record                2000-02-29T00:00:00Z\n"
                             "times going backwards      1\n"
                             "with depth                 4\n"
                             "with magnetic field        4\n"
                             "with magnetic anomaly      4\n"
                             "with gravity               5\n"
                             "with free-air anomaly      4\n";
    EXPECT_EQ(r.out, want);
}

TEST(Mrglist, PedigreeOnlyFileHasNoRecords) {
    TempDir dir;
    const std::string path = dir.write("t.mrg", merge_file({}));
    const RunResult r = mrglist({"-c", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out).size(), 1u);   // the header row alone
}

TEST(Mrglist, RefusesWhatIsNotAMergeFile) {
    TempDir dir;
    const std::string good = merge_file({records[0], records[1]});
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"short.mrg", good.substr(0, good.size() - 1), "is not a multiple of 40"},
        {"long.mrg", good + "x", "is not a multiple of 40"},
        {"empty.mrg", "", "it is empty"},
        {"bare.mrg", record(records[0]) + record(records[1]), "it has no pedigree"},
        // a pedigree record among the data: a damaged or concatenated file
        {"mixed.mrg", good + pedigree("##FT:", "  40 tolmrg by tolvard") + record(records[0]),
         "pedigree record after the data records"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write(c.name, c.content);
        for (const char* mode : {"-c", "-s"}) {
            const RunResult r = mrglist({mode, path});
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
            EXPECT_EQ(r.err.rfind("mrglist: ", 0), 0u) << c.name << ": " << r.err;
        }
    }
}

TEST(Mrglist, FileAndCommandLineErrors) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{dir.file("absent.mrg")}, 1, "cannot open"},
        {{dir.path()}, 1, "not a regular file"},
        {{}, 2, "one merge file is needed"},
        {{"a.mrg", "b.mrg"}, 2, "one merge file is needed"},
        {{"-x", "a.mrg"}, 2, "unknown option -x"},
    };
    for (const Case& c : cases) {
        const RunResult r = mrglist(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(Mrglist, HelpAndVersionAloneAnswerOnStandardOutput) {
    const RunResult help = mrglist({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: mrglist [-c] [-s] merge-file\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("see mrglist(1)\n"), std::string::npos) << help.out;
    const RunResult version = mrglist({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "mrglist (underway) " UNDERWAY_VERSION "\n");
    // Not alone, they are no answer but an unknown option.
    const RunResult both = mrglist({"--help", "a.mrg"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.out, "");
    // The answer that cannot be written is a failure.
    RunOptions o;
    o.args = {"--help"};
    o.stdout_path = "/dev/full";
    EXPECT_EQ(run_program(MRGLIST_PATH, o).status, 1);
}

TEST(Mrglist, FailedWriteIsAnError) {
    TempDir dir;
    std::vector<Rec> many(2000, records[0]);   // more than the output buffer holds
    const std::string path = dir.write("t.mrg", merge_file(many));
    for (const char* mode : {"-c", "-s", "-"}) {
        RunOptions o;
        o.args = {path};
        if (std::string(mode) != "-") o.args.insert(o.args.begin(), mode);
        o.stdout_path = "/dev/full";
        const RunResult r = run_program(MRGLIST_PATH, o);
        EXPECT_EQ(r.status, 1) << mode;
        EXPECT_NE(r.err.find("write error"), std::string::npos) << mode << ": " << r.err;
    }
}

}  // namespace
