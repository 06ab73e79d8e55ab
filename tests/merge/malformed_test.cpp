// tolvard over damaged input, end to end: every run ends with its message and
// status (never a crash or a hang), and whatever the merge file holds when the
// run ends is whole: its pedigree, then whole 40-byte records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "merge_fixture.h"
#include "run_program.h"

namespace {

constexpr std::int32_t t0 = 978307200;   // 2001-01-01 00:00:00
constexpr std::int32_t te = records::end_of_time;   // 2037-01-01 00:00:00
constexpr std::int32_t M = records::missing;

const std::string magfld = UNDERWAY_SOURCE_DIR "/data/magfld/";

// Four fixes a minute apart from 2001-01-01 on the equator at 20 E.
std::vector<nav_fix> track(std::int32_t start = t0, int n = 4, std::int16_t nlatmn = 5400) {
    // A pedigree record comes first, then n fixes 60 s apart at nlatmn minutes from the south pole
    // and 1200 minutes east. With the defaults, the fix times are t0, t0+60, t0+120 and t0+180,
    // and 5400 minutes is the equator.
    std::vector<nav_fix> v = {header_record()};
    for (int i = 0; i < n; ++i) v.push_back(fix_at(start + 60 * i, nlatmn, 0, 1200, 0));
    return v;
}

// Every byte value, over and over: a file that is no text at all.
std::string garbage(std::size_t n) {
    std::string s;
    // 37 is odd, so any 256 consecutive values of i give each byte exactly once; 1000 bytes
    // therefore hold NULs, newlines and bytes above 127.
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((i * 37 + 11) % 256);
    return s;
}

// Puts a CR before every LF and copies every other byte as it is, so "a\nb\n" becomes
// "a\r\nb\r\n".
std::string crlf(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\n') r += '\r';
        r += c;
    }
    return r;
}

// A run's folder: the navigation file "nav", the arguments, the environment.
struct setup {
    // These are references to the loop's own TempDir and RunOptions, so what a case's make changes
    // is what run_program then uses; a setup must not outlive them.
    TempDir& dir;
    RunOptions& run;
    // extra is appended raw after the encoded fixes, which lets a case end the file with a partial
    // record.
    void nav(const std::vector<nav_fix>& fixes, const std::string& extra = "") const {
        write_bytes(dir.file("nav"), nav_bytes(fixes) + extra);
    }
    // The name is relative and resolves inside dir because each run's cwd is dir; arguments are
    // appended in the order of the calls.
    void series(const char* keyword, const char* name, const std::string& content) const {
        write_bytes(dir.file(name), content);
        run.args.insert(run.args.end(), {keyword, name});
    }
};

struct Case {
    std::string what;
    std::function<void(const setup&)> make;
    int status;
    std::string message;                 // a line of standard output, or its start
    int data_records;                    // merge records left; -1: no merge file
    std::vector<std::int32_t> depths;    // when given: the depth of every record
};

const std::string depth_read_error = "depth input file read error...merge aborted\n";

// An input that cannot be opened, for each file read: its fixed message, its
// name as given on the next line, then the system's reason. Nothing is left
// behind: the merge file created before a series is opened goes again.
void open_failures(std::vector<Case>& c) {
    struct Role {
        const char* keyword;   // nullptr: the navigation file, given first
        const char* message;
    };
    // Four roles times three ways gives twelve cases.
    const Role roles[] = {{nullptr, "STOP - cannot open navigation file:"},
                          {"DEPF", "STOP - cannot open depth data file:"},
                          {"MAGF", "STOP - cannot open magnetics data file:"},
                          {"GRVF", "STOP - cannot open gravity data file:"}};
    struct Way {
        const char* what;
        const char* name;
        bool folder;       // the name is made a folder
        const char* reason;
    };
    const Way ways[] = {{"a missing file", "absent", false, "No such file or directory"},
                        {"a folder", "folder", true, "Is a directory"},
                        {"a path through a file", "plain/x", false, "Not a directory"}};
    for (const Role& role : roles) {
        for (const Way& way : ways) {
            std::string name = way.name;
            // The name is padded with spaces to 80 columns; "absent" takes 6 characters plus 74
            // spaces.
            std::string message = std::string(role.message) + "\n" + name +
                                  std::string(80 - name.size(), ' ') + "\n cannot be opened: " +
                                  way.reason + "\n";
            c.push_back({std::string(role.message) + " " + way.what,
                         [role, way](const setup& s) {
                             write_bytes(s.dir.file("plain"), "a file, not a folder\n");
                             if (way.folder) ::mkdir(s.dir.file(way.name).c_str(), 0755);
                             if (role.keyword == nullptr) {
                                 s.run.args[1] = way.name;
                             } else {
                                 // A good track lets the run get as far as opening the series
                                 // under test.
                                 s.nav(track());
                                 s.run.args.insert(s.run.args.end(), {role.keyword, way.name});
                             }
                         },
                         1, message, -1, {}});
        }
    }
}

std::vector<Case> make_cases() {
    std::vector<Case> c = {
        {"empty navigation file", [](const setup& s) { s.nav({}); },
         1, "STOP - begin date/time not found in nav file\n", 0, {}},
        {"navigation file of pedigree only", [](const setup& s) { s.nav({header_record(), header_record()}); },
         1, "STOP - begin date/time not found in nav file\n", 0, {}},
        {"last navigation record cut short: the records before it stay",
         [](const setup& s) { s.nav(track(), std::string(17, ' ')); },
         1, "STOP - smooth navigation file read error\n", 4, {M, M, M, M}},
        {"navigation file of binary garbage, cut mid-record", [](const setup& s) { write_bytes(s.dir.file("nav"), garbage(1000)); },
         1, "STOP - smooth navigation file read error\n", -2, {}},
        {"binary garbage as a depth series",
         [](const setup& s) { s.nav(track()); s.series("DEPF", "dep", garbage(5000)); },
         1, depth_read_error, 0, {}},
        {"binary garbage as a gravity series",
         [](const setup& s) { s.nav(track()); s.series("GRVF", "grv", garbage(5000)); },
         1, "gravity input file header invalid...merge aborted\n", 0, {}},
        {"a data line of 100,000 characters: the columns past 79 are not read",
         [](const setup& s) {
             // The line is 19 columns: date, type letter and one group. pop_back drops its newline
             // and resize pads it with blanks to column 79, so every '7' lies past the columns
             // that are read. Records then fall at 0, 30 (1333), 60, 90 (3 m, 40), 120 and 180 s.
             std::string line = tolts_line("010101", {{0, 0, 30, 100}});
             line.pop_back();
             line.resize(79, ' ');
             line += std::string(100000 - line.size(), '7') + "\n";
             s.nav(track());
             s.series("DEPF", "dep", line + tolts_line("010101", {{0, 1, 30, 3}}));
         },
         0, "merge complete\n", 6, {M, 1333, M, 40, M, M}},
        {"a line of 100,000 characters of no data: the echo shows 79 of them",
         [](const setup& s) { s.nav(track()); s.series("DEPF", "dep", std::string(100000, 'x') + "\n"); },
         1, depth_read_error + " " + std::string(79, 'x') + "\n", 0, {}},
        {"NUL bytes in a data line", [](const setup& s) {
             std::string line = tolts_line("010101", {{0, 0, 30, 100}});
             // Index 15 falls inside the first group's 5-digit value, which occupies columns 13 to
             // 17 after 7 columns of date and type and 6 of time.
             line[15] = '\0';
             s.nav(track());
             s.series("DEPF", "dep", line);
         },
         1, depth_read_error, 0, {}},
        {"NUL bytes in a comment line are a comment like any other", [](const setup& s) {
             s.nav(track());
             const char comment[] = "# logger\0\0\0 restarted\n";
             // sizeof minus one keeps the embedded NULs and drops only the terminator; building
             // the string from the pointer alone would stop at the first NUL.
             s.series("DEPF", "dep", std::string(comment, sizeof comment - 1) + tolts_line("010101", {{0, 0, 30, 100}}));
         },
         0, "merge complete\n", 5, {M, 1333, M, M, M}},
        {"CRLF line ends in every series", [](const setup& s) {
             s.nav(track());
             // The magnetics at 60 s and the gravity at 120 s share fix times, so only the depth
             // at 30 s adds a record: five in all.
             s.series("DEPF", "dep", crlf("#%tz  0.00\n" + tolts_line("010101", {{0, 0, 30, 100}})));
             s.series("MAGF", "mag", crlf(tolts_line("010101", {{0, 1, 0, 45000}})));
             s.series("GRVF", "grv", crlf(gravity_header() + tolts_line("010101", {{0, 2, 0, 5234}}, 'g')));
         },
         0, "merge complete\n", 5, {M, 1333, M, M, M}},
        {"month 13 in a series date", [](const setup& s) {
             s.nav(track());
             s.series("DEPF", "dep", tolts_line("011301", {{0, 0, 30, 100}}));
         },
         1, depth_read_error, 0, {}},
        {"time-zone hours not a number", [](const setup& s) {
             s.nav(track());
             s.series("MAGF", "mag", "#%tz  5h00\n" + tolts_line("010101", {{0, 0, 30, 45000}}));
         },
         1, "magnetics input file read error...merge aborted\n", 0, {}},
        {"gravity header cut after the meter line", [](const setup& s) {
             s.nav(track());
             // Cuts just before the word "zero" in the third line, leaving the first two lines and
             // a fragment of the third.
             s.series("GRVF", "grv", gravity_header().substr(0, gravity_header().find("zero")));
         },
         1, "gravity input file header invalid...merge aborted\n", 0, {}},
        {"latitude beyond the pole with magnetics: the records before it stay", [](const setup& s) {
             // 32000 minutes from the south pole is far past 10800, the north pole.
             s.nav(track(t0, 4, 32000));
             s.series("MAGF", "mag", tolts_line("010101", {{0, 1, 30, 45000}}));
         },
         1, " ERROR:  LAT", 2, {M, M}},
        {"navigation times past 2037-01-01: the merge ends there", [](const setup& s) {
             // The last fix is close to the largest 32-bit time. The depth at 23:59:30 lands 30 s
             // before te, after the fixes at te-120 and te-60; the fix at te+600 is past the
             // default end.
             s.nav({fix_at(te - 120, 5400, 0, 1200, 0), fix_at(te - 60, 5400, 0, 1200, 0),
                    fix_at(te + 600, 5400, 0, 1200, 0), fix_at(2147483600, 5400, 0, 1200, 0)});
             s.series("DEPF", "dep", tolts_line("361231", {{23, 59, 30, 100}}));
         },
         0, "merge complete\n", 3, {M, M, 1333}},
        {"navigation times past 2037 with a later end", [](const setup& s) {
             s.nav({fix_at(te - 60, 5400, 0, 1200, 0), fix_at(te, 5400, 0, 1200, 0), fix_at(te + 600, 5400, 0, 1200, 0)});
             // Empty series are exhausted at once, so every record is a fix with no values.
             s.series("DEPF", "dep", "");
             s.series("MAGF", "mag", "");
             s.run.args.insert(s.run.args.end(), {"END", "380101", "0000"});
         },
         0, "merge complete\n", 3, {M, M, M}},
        {"a series running on past 2038 (its times wrap to 1902)", [](const setup& s) {
             s.nav(track());
             // The 5 m value (67) lands at 2:30, between the third and fourth fix; the wrapped 3 m
             // value (40) gets a record of its own.
             s.series("DEPF", "dep", tolts_line("010101", {{0, 0, 30, 100}}) + tolts_line("400101", {{0, 0, 0, 3}}) +
                                         tolts_line("010101", {{0, 2, 30, 5}}));
         },
         0, "$$ DEP  FILE TIME ERROR\n", 7, {M, 1333, 40, M, M, 67, M}},
        {"a coefficient file cut mid-card", [](const setup& s) {
             const std::string cards = read_file(magfld + "igrf2000");
             ::mkdir(s.dir.file("magfld").c_str(), 0755);
             // The file is cut at half its length plus 30 bytes, so it ends in the middle of a
             // card.
             write_bytes(s.dir.file("magfld/igrf2000"), cards.substr(0, cards.size() / 2 + 30));
             s.run.env["TOLVARD_MAGFLD"] = s.dir.file("magfld");
             s.nav(track());
             s.series("MAGF", "mag", tolts_line("010101", {{0, 1, 30, 45000}}));
         },
         1, "1\n FATAL ERROR IN CARD", 2, {M, M}},
        {"an empty coefficient file", [](const setup& s) {
             ::mkdir(s.dir.file("magfld").c_str(), 0755);
             write_bytes(s.dir.file("magfld/igrf2000"), "");
             s.run.env["TOLVARD_MAGFLD"] = s.dir.file("magfld");
             s.nav(track());
             s.series("MAGF", "mag", tolts_line("010101", {{0, 0, 0, 45000}}));
         },
         1, "1\n FATAL ERROR:  COEFFICIENT FILE ", 0, {}},
        // The message stays the one scripts know; the line after the name says
        // what really stood in the way when it was not an existing file.
        {"a merge file in a folder that does not exist", [](const setup& s) {
             s.nav(track());
             // args[3] is the value after "TOLMF". The expected name is 15 characters plus 65
             // blanks, making 80.
             s.run.args[3] = "missing/out.mrg";
         },
         1, "STOP - merge output data file exists:\nmissing/out.mrg" + std::string(65, ' ') +
                "\n cannot be created: No such file or directory\n", -1, {}},
        {"a failed report on a full device", [](const setup& s) {
             s.nav(track());
             s.series("DEPF", "dep", garbage(100));
             s.run.stdout_path = "/dev/full";
         },
         1, "", 0, {}},
    };
    // The open-failure cases follow the fixed ones.
    open_failures(c);
    return c;
}

const std::vector<Case>& cases() {
    // Built once, on the first call.
    static const std::vector<Case> c = make_cases();
    return c;
}

TEST(TolvardMalformed, EveryRunEndsWithItsMessageAndAWholeMergeFile) {
    for (const Case& c : cases()) {
        TempDir d;
        RunOptions o;
        // Cases overwrite args[1] or args[3] or append to these defaults.
        o.args = {"NAVF", "nav", "TOLMF", "out.mrg"};
        o.cwd = d.path();
        o.argv0 = "tolvard";
        o.env["TOLVARD_MAGFLD"] = magfld;
        // A hung run is stopped after 60 s and shows up as timed_out rather than blocking the
        // whole loop.
        o.timeout_seconds = 60;
        c.make(setup{d, o});
        const RunResult r = run_program(TOLVARD_PATH, o);
        EXPECT_FALSE(r.timed_out) << c.what;
        EXPECT_EQ(r.signal, 0) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out << r.err;
        if (o.stdout_path.empty()) {
            // find accepts a message that is a line's beginning or sits anywhere in the output.
            EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
            // No message line runs on: an echoed line is cut at its 79 columns.
            std::size_t start = 0;
            // Each line, newline excluded, may hold at most 120 characters. A 79-column echo or an
            // 80-column padded name passes; echoing the whole 100000-character line would not.
            for (std::size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1)
                EXPECT_LE(nl - start, 120u) << c.what;
        } else {
            EXPECT_EQ(r.err, "tolvard: error writing standard output\n") << c.what;
        }

        struct stat st {};
        const bool present = ::stat(d.file("out.mrg").c_str(), &st) == 0;
        // -2 still requires a file to exist.
        EXPECT_EQ(present, c.data_records != -1) << c.what;
        if (!present) continue;
        const std::string bytes = read_file(d.file("out.mrg"));
        // A leftover remainder would mean a partial last record.
        EXPECT_EQ(bytes.size() % records::merge_reclen, 0u) << c.what;
        const merge_file m = decode_merge(bytes);
        ASSERT_GE(m.pedigree.size(), 2u) << c.what;
        EXPECT_EQ(m.pedigree.front().rfind("##FT:  40 tolmrg by tolvard", 0), 0u) << c.what;
        EXPECT_EQ(m.pedigree.back().rfind("##*end FILE PEDIGREE", 0), 0u) << c.what;
        if (!m.data.empty()) {
            // Record numbers count from 1, so the first data record directly follows every
            // pedigree record.
            EXPECT_EQ(m.first_data_record, static_cast<std::int32_t>(m.pedigree.size()) + 1) << c.what;
        }
        if (c.data_records >= 0) {
            EXPECT_EQ(static_cast<int>(m.data.size()), c.data_records) << c.what;
        }
        std::vector<std::int32_t> depths;
        for (const merge_record& g : m.data) {
            // The first 8 bytes of every data record are written as blanks.
            EXPECT_EQ(g.commnt, "        ") << c.what;
            // mvalue[0] holds the depth, in the units the cases expect, such as 1333 for 100 m.
            depths.push_back(g.mvalue[0]);
        }
        if (!c.depths.empty()) {
            EXPECT_EQ(depths, c.depths) << c.what;
        }
    }
}

} // namespace
