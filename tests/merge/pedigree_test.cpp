/*
 * Tests the pedigree writers: utmstr4 turns a seconds count into 18-character UTC text, and
 * modtim4 fills that text from a file's modification time. wrtped cuts one keyed line into
 * fixed-length records, and filped writes a whole pedigree block. Each test writes into a fresh
 * file under a TempDir through a RecordFile opened at record 1. It then reads the raw bytes back
 * with slurp or decode_merge and compares them with records padded by record(). The filped tests
 * run inside the temporary folder through cwd_guard, because filped is given the comment file as
 * the bare name "comment.file".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "merge_fixture.h"
#include "pedigree.h"
#include "run_program.h"
#include "stop.h"

namespace {

// Pads s with blanks to one merge record; the tests below show merge_reclen is 40, so "##CM:"
// gains 35 blanks.
std::string record(const std::string& s) { return s + std::string(records::merge_reclen - s.size(), ' '); }

// Covers the epoch itself, a noon, the last second of a leap day and end_of_time; each result is
// "YYYY/MM/DD/HHMM:SS", always 18 characters.
TEST(Utmstr4, UtcTimeText) {
    struct Case { std::int64_t t; const char* want; };
    const Case cases[] = {
        {0, "1970/01/01/0000:00"},
        {978350400, "2001/01/01/1200:00"},
        {951868799, "2000/02/29/2359:59"},
        {records::end_of_time, "2037/01/01/0000:00"},
    };
    for (const auto& c : cases) {
        std::string s;
        utmstr4(s, c.t);
        EXPECT_EQ(s, c.want);
        EXPECT_EQ(s.size(), 18u);
    }
}

TEST(Modtim4, OwnTimeOfALinkAndNothingForAMissingFile) {
    TempDir d;
    const std::string f = d.write("f", "x");
    // Access and modification times both become 978350400, which the first utmstr4 case shows as
    // 2001/01/01/1200:00.
    const timeval target[2] = {{978350400, 0}, {978350400, 0}};
    ASSERT_EQ(::utimes(f.c_str(), target), 0);
    ASSERT_EQ(::symlink(f.c_str(), d.file("link").c_str()), 0);
    // lutimes sets the link's own times without following it, so the link's modification time,
    // 1000000000, differs from its target's.
    const timeval link_time[2] = {{0, 0}, {1000000000, 0}};
    ASSERT_EQ(::lutimes(d.file("link").c_str(), link_time), 0);

    // Starts from text that is not a time, so the first call is seen to overwrite it.
    std::string s = "previous";
    EXPECT_TRUE(modtim4(s, f));
    EXPECT_EQ(s, "2001/01/01/1200:00");
    EXPECT_TRUE(modtim4(s, d.file("link")));
    EXPECT_EQ(s, "2001/09/09/0146:40");   // the link's own time, not its target's
    EXPECT_FALSE(modtim4(s, d.file("absent")));
    EXPECT_EQ(s, "2001/09/09/0146:40");   // left as it was
}

// The records of one pedigree line written from record 1 of a fresh file.
std::vector<std::string> line_records(const std::string& key, const std::string& text,
                                      std::int32_t irecl = static_cast<std::int32_t>(records::merge_reclen)) {
    TempDir d;
    RecordFile f;
    // O_EXCL in a fresh folder guarantees the file starts empty, with records of irecl bytes.
    EXPECT_TRUE(f.open(d.file("p"), O_RDWR | O_CREAT | O_EXCL, static_cast<std::size_t>(irecl)));
    // wrtped advances irec past each record it writes, so irec - 1 afterwards is the number of
    // records written, as checked two lines below.
    std::int32_t irec = 1;
    EXPECT_TRUE(wrtped(f, key, text, irecl, irec));
    const std::string bytes = slurp(d.file("p"));
    // The file holds whole records only; the last one is blank-padded, never cut short.
    EXPECT_EQ(bytes.size() % static_cast<std::size_t>(irecl), 0u);
    EXPECT_EQ(static_cast<std::size_t>(irec - 1), bytes.size() / static_cast<std::size_t>(irecl));
    std::vector<std::string> recs;
    for (std::size_t i = 0; i < bytes.size(); i += static_cast<std::size_t>(irecl))
        recs.push_back(bytes.substr(i, static_cast<std::size_t>(irecl)));
    return recs;
}

// Each record carries the key and then reclen minus the key length characters of text. With a
// 5-character key and 36 characters, 35 go in the first record and 1 goes in a second, padded
// record with the key repeated.
TEST(Wrtped, CutsTextIntoKeyedRecords) {
    const std::string t35(35, 'a');
    const std::string t50 = std::string(35, 'b') + std::string(15, 'c');
    struct Case { const char* what; std::string key, text; std::vector<std::string> want; };
    const Case cases[] = {
        {"35 characters after a 5-character key fill one record", "##CD:", t35, {"##CD:" + t35}},
        {"36 spill one character into a second keyed record", "##CD:", t35 + "z",
         {"##CD:" + t35, record("##CD:z")}},
        {"50 characters: 35, then 15 and 20 blanks", "##CD:", t50,
         {"##CD:" + std::string(35, 'b'), record("##CD:" + std::string(15, 'c'))}},
        {"a 6-character key carries 34", "##IN1:", std::string(35, 'n'),
         {"##IN1:" + std::string(34, 'n'), record("##IN1:n")}},
        {"empty text: key and blanks", "##CM:", "", {record("##CM:")}},
        {"trailing blanks of key and text are not written", "##CM:   ", "ab   ", {record("##CM:ab")}},
        {"a leading blank is kept", "##*end", " FILE PEDIGREE ******",
         {record("##*end FILE PEDIGREE ******")}},
    };
    for (const auto& c : cases) EXPECT_EQ(line_records(c.key, c.text), c.want) << c.what;
    // Longer records up to 120 bytes.
    EXPECT_EQ(line_records("##CM:", std::string(120, 'x'), 120),
              (std::vector<std::string>{"##CM:" + std::string(115, 'x'),
                                        "##CM:xxxxx" + std::string(110, ' ')}));
}

// Changes into dir for one test and returns to the previous folder on destruction; if getcwd
// fails, it returns to "/" instead.
struct cwd_guard {
    std::string old;
    explicit cwd_guard(const std::string& dir) {
        char buf[4096];
        old = ::getcwd(buf, sizeof buf) != nullptr ? buf : "/";
        EXPECT_EQ(::chdir(dir.c_str()), 0);
    }
    ~cwd_guard() { (void)::chdir(old.c_str()); }
};

// Only the navigation input is named, the others are "none", and no comment.file exists in the
// folder, so exactly ten records are written and irec ends at 11.
TEST(Filped, TenRecordsForANavigationFileAlone) {
    TempDir d;
    const cwd_guard in_dir(d.path());   // no comment.file here
    write_bytes(d.file("nav"), "");
    RecordFile f;
    ASSERT_TRUE(f.open(d.file("m"), O_RDWR | O_CREAT | O_EXCL, records::merge_reclen));
    std::int32_t irec = 1;
    ::setenv("USER", "obs", 1);
    filped(f, irec, static_cast<std::int32_t>(records::merge_reclen), "tolvard", d.file("m"), "tolmrg by tolvard", d.file("nav"), "none", "none",
           "none", "comment.file");
    const merge_file m = decode_merge(slurp(d.file("m")));
    EXPECT_EQ(irec, 11);   // the first data record follows
    // A record's key runs up to and including its first colon; the end marker has no colon, so its
    // whole trimmed text stands in as the key.
    std::vector<std::string> keys;
    for (const auto& r : m.pedigree)
        keys.push_back(r.find(':') != std::string::npos ? r.substr(0, r.find(':') + 1)
                                                        : r.substr(0, r.find_last_not_of(' ') + 1));
    // The key list is only checked when every path fits in one record (35 characters after a
    // 5-character key, 34 after "##IN1:"); longer paths would spill into extra records carrying
    // the same key.
    if (d.path().size() <= 35 && d.file("m").size() <= 35 && d.file("nav").size() <= 34) {
        EXPECT_EQ(keys, (std::vector<std::string>{"##FT:", "##FN:", "##FD:", "##PN:", "##PD:", "##HU:",
                                                  "##CD:", "##IN1:", "##ID1:", "##*end FILE PEDIGREE ******"}));
    }
    EXPECT_EQ(m.pedigree.front(), record("##FT:  40 tolmrg by tolvard"));
    EXPECT_EQ(m.pedigree.back(), record("##*end FILE PEDIGREE ******"));
    // The zeroed buffer, with one byte kept back from gethostname, leaves the name terminated; the
    // HU record holds its first 20 characters, a blank and USER, set to "obs" above.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string hu = "##HU:" + std::string(host).substr(0, 20) + " obs";
    bool found = false;
    for (const auto& r : m.pedigree) found = found || r == record(hu);
    EXPECT_TRUE(found) << hu;
}

TEST(Filped, CommentLinesAndTheReferenceFieldLine) {
    TempDir d;
    const cwd_guard in_dir(d.path());
    d.write("comment.file", "first line\n\n" + std::string(130, 'L') + "\n");
    RecordFile f;
    ASSERT_TRUE(f.open(d.file("m"), O_RDWR | O_CREAT | O_EXCL, records::merge_reclen));
    std::int32_t irec = 1;
    // The inputs are nav, dep, none and grv in that order, followed by the comment file and the
    // reference-field text.
    filped(f, irec, static_cast<std::int32_t>(records::merge_reclen), "tolvard", "m", "tolmrg by tolvard", "nav", "dep", "none", "grv",
           "comment.file", "IGRF-14 at the date of each value");
    std::vector<std::string> tail;
    const merge_file m = decode_merge(slurp(d.file("m")));
    // Only the records after the ##CD: record are gathered into tail.
    bool after_cd = false;
    for (const auto& r : m.pedigree) {
        if (r.rfind("##CD:", 0) == 0) {
            after_cd = true;
            continue;
        }
        if (after_cd) tail.push_back(r);
    }
    // Inputs by number (absent ones left out), the reference field, the comment
    // lines cut at 120 characters, the end.
    ASSERT_EQ(tail.size(), 14u);
    // Fourteen records: IN1 and ID1, IN2 and its companion, IN4 and its companion (the absent
    // third is left out), RF, two short comment lines, four records for the long line, and the end
    // marker.
    EXPECT_EQ(tail[0], record("##IN1:nav"));
    EXPECT_EQ(tail[1].substr(0, 6), "##ID1:");
    EXPECT_EQ(tail[2], record("##IN2:dep"));
    EXPECT_EQ(tail[4], record("##IN4:grv"));
    EXPECT_EQ(tail[6], record("##RF:IGRF-14 at the date of each value"));
    EXPECT_EQ(tail[7], record("##CM:first line"));
    EXPECT_EQ(tail[8], record("##CM:"));
    // The 130 L's are cut to 120, which fill records 9 to 12 as 35, 35, 35 and 15.
    EXPECT_EQ(tail[9], "##CM:" + std::string(35, 'L'));
    EXPECT_EQ(tail[12], record("##CM:" + std::string(15, 'L')));   // 120 of the 130
    EXPECT_EQ(tail[13], record("##*end FILE PEDIGREE ******"));
}

TEST(Filped, AFailedWriteStopsNamingTheFile) {
    TempDir d;
    RecordFile f;
    // The file is opened read-only, so filped's first write fails.
    ASSERT_TRUE(f.open(d.file("m"), O_RDONLY | O_CREAT | O_EXCL, records::merge_reclen));   // cannot be written
    std::int32_t irec = 1;
    captured_stream out;
    // No reference text is given, and the STOP line goes to the captured stream instead of the
    // default one, then Stop is thrown.
    EXPECT_THROW(filped(f, irec, static_cast<std::int32_t>(records::merge_reclen), "tolvard", "cruise.mrg", "tolmrg by tolvard", "nav", "none",
                        "none", "none", "none", {}, out.get()),
                 Stop);
    EXPECT_EQ(out.text(), "STOP - cannot write the pedigree of merge file: cruise.mrg\n");
}

} // namespace
