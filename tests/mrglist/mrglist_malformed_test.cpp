// mrglist on files that are not, or no longer, merge files: every run ends
// with status 0 or 1 and a message naming what is wrong, never a crash or a
// hang, and the lines listed before a stop are whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "records.h"
#include "run_program.h"

namespace {

std::string pedigree_record(const std::string& text) {
    std::string rec = text;
    rec.resize(records::merge_reclen, ' ');
    return rec;
}

std::string data_record(std::int32_t time, std::int16_t lat, std::int16_t latp, std::int16_t lon,
                        std::int16_t lonp, std::int32_t value) {
    records::MergeRecord m;
    m.time = time;
    m.pos = {lat, latp, lon, lonp};
    for (std::int32_t& v : m.mvalue) v = value;
    unsigned char rec[records::merge_reclen];
    records::encode_merge(m, rec);
    return {reinterpret_cast<const char*>(rec), sizeof rec};
}

const std::string head = pedigree_record("##FT:  40 tolmrg by tolvard") + pedigree_record("##*end FILE PEDIGREE");
const std::string good_record = data_record(978350400, 2669, 5000, 11384, 7500, 1333);
const std::string good_csv = "2001-01-01T12:00:00Z,-45.5083333,-170.2541667,99.975,133.3,133.3,1333,13.33";

struct MalformedCase {
    const char* name;
    std::string content;
    std::string path;          // instead of a file with the content, when set
    int status;
    std::string err_part;      // empty: no message at all
    std::vector<std::string> csv;   // the lines -c must list (header row not counted); checked when status 0
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(MrglistMalformed, EveryFileIsListedOrRefusedWithAReason) {
    TempDir dir;
    const std::string nul("\0", 1);
    const std::string extreme = data_record(INT32_MIN, 32767, -32768, -32768, 32767, INT32_MIN);
    const std::vector<MalformedCase> cases = {
        {"a folder", "", dir.path(), 1, "not a regular file", {}},
        // An endless device must be refused, not read for ever.
        {"an endless device", "", "/dev/zero", 1, "not a regular file", {}},
        {"NUL bytes only", std::string(120, '\0'), "", 1, "it has no pedigree", {}},
        {"a text line of 100,000 characters", std::string(99999, 'x') + "\n", "", 1, "it has no pedigree", {}},
        {"text with CRLF line ends", "##FT: merge\r\n##*end\r\n1 2 3\r\n", "", 1, "is not a multiple of 40", {}},
        {"cut inside a data record", head + good_record + good_record.substr(0, 20), "", 1,
         "is not a multiple of 40", {}},
        {"cut inside the pedigree", head.substr(0, 60), "", 1, "is not a multiple of 40", {}},
        {"binary garbage behind the pedigree", head + good_record + std::string("#\xff\x00\x80", 4) + std::string(36, '\x7f'),
         "", 1, "record 4 is a pedigree record after the data records", {}},
        // Values beyond every range a merge program writes are listed as they stand.
        {"numbers out of range", head + extreme, "", 0, "",
         {"1901-12-13T20:45:52Z,456.0620533,-546.0787217,-161061273.600,-214748364.8,-214748364.8,"
          "-2147483648,-21474836.48"}},
        // 32-bit times end in 2038: the last one, and the first bit pattern past it (1901).
        {"times at and beyond 2038", head + data_record(2147483647, 5400, 0, 0, 0, 1) +
             data_record(static_cast<std::int32_t>(0x80000000u), 5400, 0, 0, 0, 1), "", 0, "",
         {"2038-01-19T03:14:07Z,0.0000000,0.0000000,0.075,0.1,0.1,1,0.01",
          "1901-12-13T20:45:52Z,0.0000000,0.0000000,0.075,0.1,0.1,1,0.01"}},
        {"NUL bytes and control bytes in the pedigree",
         pedigree_record("##CM: a" + nul + "b\r\n\x1b[2J") + head + good_record, "", 0, "", {good_csv}},
        {"a pedigree of one key, no colon, no blank", std::string(400, '#') + good_record, "", 0, "", {good_csv}},
    };
    for (const MalformedCase& c : cases) {
        const std::string path = c.path.empty() ? dir.write("t.mrg", c.content) : c.path;
        for (const char* mode : {"-c", "-s", ""}) {
            RunOptions o;
            o.timeout_seconds = 30;
            if (*mode != '\0') o.args.push_back(mode);
            o.args.push_back(path);
            const RunResult r = run_program(MRGLIST_PATH, o);
            EXPECT_FALSE(r.timed_out) << c.name;
            EXPECT_EQ(r.signal, 0) << c.name;
            EXPECT_EQ(r.status, c.status) << c.name << " " << mode << ": " << r.err;
            if (c.err_part.empty()) {
                EXPECT_EQ(r.err, "") << c.name;
            } else {
                EXPECT_TRUE(has(r.err, "mrglist: ") && has(r.err, c.err_part)) << c.name << ": " << r.err;
            }
            // Whatever was listed is whole lines.
            EXPECT_TRUE(r.out.empty() || r.out.back() == '\n') << c.name << " " << mode;
            if (std::string(mode) == "-c" && c.status == 0) {
                std::vector<std::string> got;
                std::size_t p = r.out.find('\n') + 1;   // after the header row
                for (std::size_t q; (q = r.out.find('\n', p)) != std::string::npos; p = q + 1)
                    got.push_back(r.out.substr(p, q - p));
                EXPECT_EQ(got, c.csv) << c.name;
            }
        }
    }
}

} // namespace
