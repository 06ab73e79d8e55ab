// mgd77import and mgd77export on files that are not what they should be: each
// run ends with a non-zero status and one message naming the file and the row
// (or record), never a signal or a hang, and leaves no output folder or file
// that could pass for a complete one; what stood there before stays whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

// The 26 MGD77T column names in file order; the "26 expected" messages depend on this count, and
// the renamed-column case depends on LAT being fifth.
const char* const names[] = {
    "SURVEY_ID",  "TIMEZONE",   "DATE",       "TIME",       "LAT",        "LON",
    "POS_TYPE",   "NAV_QUALCO", "BAT_TTIME",  "CORR_DEPTH", "BAT_CPCO",   "BAT_TYPCO",
    "BAT_QUALCO", "MAG_TOT",    "MAG_TOT2",   "MAG_RES",    "MAG_RESSEN", "MAG_DICORR",
    "MAG_SDEPTH", "MAG_QUALCO", "GRA_OBS",    "EOTVOS",     "FREEAIR",    "GRA_QUALCO",
    "LINEID",     "POINTID"};

// Fields are joined by tabs, with no tab before the first, and the row always ends with a newline,
// so an empty vector gives just "\n".
std::string join(const std::vector<std::string>& f) {
    std::string s;
    for (std::size_t i = 0; i < f.size(); ++i) s += (i ? "\t" : "") + f[i];
    return s + "\n";
}

// Builds the column row from `names`, with the same joining as data rows.
std::string names_row() { return join(std::vector<std::string>(std::begin(names), std::end(names))); }

// A good row; `column`, when given, replaced by `value`.
std::string row(int column = -1, const std::string& value = "") {
    // Each of the 26 fields is listed by position. CORR_DEPTH is index 9, MAG_TOT 13, GRA_OBS 20
    // and EOTVOS 21, and the rest stay empty.
    std::vector<std::string> f = {"M1", "0", "20010101", "1200.00000", "10.5", "20.5", "", "", "",
                                  "100.0", "", "", "", "45000.0", "", "", "", "", "", "",
                                  "980000.00", "1.00", "", "", "", ""};
    // `column` must be below 26, because the index is not checked. The default -1 leaves the row
    // unchanged.
    if (column >= 0) f[static_cast<std::size_t>(column)] = value;
    return join(f);
}

// The defaults are the date-time and depth the good record carries. Each caller overrides one of
// them to make its defect, such as the month 13 case or the "00x000" depth case.
std::string fixed_record(const std::string& date_time = "200101011200000",
                         const std::string& depth = "001000") {
    // The record starts as 120 spaces, and every field is written over them in place.
    std::string r(120, ' ');
    // Columns count from 1, so text given for column `col` starts at index col-1. Replacing
    // exactly t.size() characters keeps the length at 120 as long as each text ends by column 120.
    auto put = [&r](int col, const std::string& t) { r.replace(static_cast<std::size_t>(col - 1), t.size(), t); };
    put(1, "5");
    put(2, "M1");
    put(10, "+00");
    put(13, date_time);
    put(28, "+1050000");
    put(36, "+02050000");
    // The depth occupies columns 52 to 57, the span the "corrected depth (columns 52-57)" message
    // names.
    put(52, depth);
    put(61, "999999");
    put(91, "9999999");
    put(98, "+99999");
    // Each record comes out as 121 bytes: 120 characters plus the line end.
    return r + "\n";
}

// Makes 24 header records of 80 characters, each followed by a newline, so each one takes 81
// bytes. The first is all '4' and the rest are blank. The 23-record case keeps 81 * 23 bytes, so a
// 120-character data record lands where header record 24 belongs.
std::string fixed_header() {
    std::string h;
    for (int k = 1; k <= 24; ++k) h += std::string(80, k == 1 ? '4' : ' ') + "\n";
    return h;
}

// Import and export cases share this struct, but the export loop never reads `header`.
struct Case {
    const char* name;
    std::string content;
    std::string header;     // the .h77t beside it, written when the message is about it
                            // (starts ".h77t") or it is not empty
    std::string message;    // part of the message, after "mgd77import: <file>"
};

TEST(Mgd77Malformed, ImportRefusesWithFileAndRow) {
    // Row numbers count the column row as row 1. For example, "SURVEY_ID\tTIMEZONE_X" written over
    // the first 9 characters inserts one extra name, which gives 27 columns. row().substr(0, 30)
    // has no line end, so it is cut short at row 3.
    const std::vector<Case> cases = {
        {"a truncated row", names_row() + row() + row().substr(0, 30), "", ": row 3: the row is cut short"},
        {"a wrong column count", names_row() + row() + "M1\t0\t20010101\n", "",
         ": row 3: it has 3 columns, 26 expected"},
        {"a column too many", names_row() + row().substr(0, row().size() - 1) + "\tx\n", "",
         ": row 2: it has 27 columns, 26 expected"},
        {"a bad date", names_row() + row(2, "20010231"), "", ": row 2: date 2001-2-31 is not a calendar date"},
        {"a date not yyyymmdd", names_row() + row(2, "2001-1-1"), "", ": row 2: DATE is not yyyymmdd"},
        {"a time of 61 minutes", names_row() + row(3, "1261.0"), "", ": row 2: TIME has 61 minutes"},
        {"text in a number field", names_row() + row() + row(9, "12a"), "",
         ": row 3: CORR_DEPTH is not a number: \"12a\""},
        {"text in the time zone", names_row() + row(1, "UTC"), "", ": row 2: TIMEZONE is not a number"},
        {"a latitude beyond the pole", names_row() + row(4, "91"), "", ": row 2: latitude 91"},
        {"the column row missing", row() + row(), "", ": row 1: the file is neither MGD77T"},
        {"a column row with a wrong name", names_row().replace(0, 9, "SURVEY_ID\tTIMEZONE_X") + row(), "",
         ": row 1: the column row has 27 columns"},
        {"a renamed column", std::string(names_row()).replace(names_row().find("LAT"), 3, "LAX") + row(), "",
         ": row 1: column 5 of the column row is \"LAX\", LAT expected"},
        {"an empty file", "", "", " is empty"},
        {"a 120-character record cut short", fixed_record() + fixed_record().substr(0, 100) + "\n", "",
         ": row 2: it is 100 characters long, 120 expected"},
        {"a fixed record without its line end", fixed_record() + fixed_record().substr(0, 120), "",
         ": row 2: the row is cut short"},
        {"text in a fixed number field", fixed_record() + fixed_record("200101011201000", "00x000"), "",
         ": row 2: corrected depth (columns 52-57) is not a number"},
        {"a bad fixed date", fixed_record("200113011200000"), "", ": row 1: date 2001-13-1 is not"},
        {"a fixed header of 23 records", fixed_header().substr(0, 81 * 23) + fixed_record(), "",
         ": row 24: header record 24 is 120 characters long, 80 expected"},
        {"a fixed record of another type", "7" + fixed_record().substr(1), "", ": row 1: its record type is \"7\""},
        {"a header file without its values row", names_row() + row(),
         "SURVEY_ID\tFORMAT_77\n", ".h77t: the header has no row of values"},
        {"a header file whose row is short", names_row() + row(),
         "SURVEY_ID\tFORMAT_77\tDATE_DEP\nM1\tMGD77T\n", ".h77t: row 2: it has 2 columns, 3 expected"},
        {"a header file without its column row", names_row() + row(), "M1\tMGD77T\n",
         ".h77t: row 1: it is not the header's column row"},
        {"an empty header file", names_row() + row(), "", ".h77t: the header file is empty"},
    };
    // Each case gets a fresh folder, so the listing at the end sees only what that one run left.
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.write("M1.m77t", c.content);
        // rfind(x, 0) == 0 tests for a prefix. This condition also writes an empty M1.h77t for the
        // empty-header case, whose header text is empty.
        const bool header = !c.header.empty() || c.message.rfind(".h77t", 0) == 0;
        if (header) dir.write("M1.h77t", c.header);
        RunOptions o;
        // The timeout and the timed_out check turn a hang into a reported failure instead of a
        // stalled suite.
        o.timeout_seconds = 30;
        o.args = {path, dir.file("out")};
        const RunResult r = run_program(MGD77IMPORT_PATH, o);
        EXPECT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.signal, 0) << c.name;
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
        // Header messages name the file as "<dir>/M1" followed by c.message, so their expected
        // prefix reads "<dir>/M1.h77t: ...".
        const std::string file = c.message.rfind(".h77t", 0) == 0 ? dir.file("M1") : path;
        // The check is on a prefix only, so the message may go on after c.message.
        EXPECT_EQ(r.err.rfind("mgd77import: " + file + c.message, 0), 0u) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": one line: " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        RunOptions ls;
        // ls -A also lists dot files, so a hidden temporary or an "out" or "out.partial" folder
        // would show up. Piped output comes one name per line, in sorted order.
        ls.args = {"-c", "ls -A " + dir.path()};
        const std::string left = run_program("/bin/sh", ls).out;
        EXPECT_EQ(left, header ? "M1.h77t\nM1.m77t\n" : "M1.m77t\n") << c.name;
    }
}

TEST(Mgd77Malformed, ImportNeverTakesAnExistingFolder) {
    TempDir dir;
    const std::string path = dir.write("M1.m77t", names_row() + row());
    RunOptions mk;
    // Makes the output folder that already exists and a leftover "new.partial" beside the target
    // "new".
    mk.args = {"-c", "mkdir " + dir.file("out") + " " + dir.file("new.partial")};
    ASSERT_EQ(run_program("/bin/sh", mk).status, 0);
    dir.write("out/keep", "keep\n");
    dir.write("new.partial/keep", "keep\n");
    // Each pair is a target folder and the exact message expected. The second pair shows that the
    // importer refuses a target whose ".partial" sibling exists.
    for (const auto& [target, message] :
         {std::pair{std::string("out"), dir.file("out") + " exists already; the output folder must be new"},
          {"new", dir.file("new.partial") + " exists: an earlier import did not finish; remove it first"}}) {
        RunOptions o;
        o.args = {path, dir.file(target)};
        const RunResult r = run_program(MGD77IMPORT_PATH, o);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "mgd77import: " + message + "\n");
    }
    // Both pre-existing folders keep their contents after the refusals.
    EXPECT_EQ(read_file(dir.file("out/keep")), "keep\n");
    EXPECT_EQ(read_file(dir.file("new.partial/keep")), "keep\n");
    // A folder that cannot be made: nothing is left behind either.
    RunOptions o;
    o.args = {path, dir.file("no/such/folder")};
    const RunResult r = run_program(MGD77IMPORT_PATH, o);
    EXPECT_EQ(r.status, 1);
    // The message names the ".partial" path under a parent that does not exist, so creation fails
    // at that path.
    EXPECT_NE(r.err.find("cannot create " + dir.file("no/such/folder.partial")), std::string::npos) << r.err;
}

// Pads the text with spaces to one 40-byte pedigree record. resize also cuts longer text.
std::string pedigree(const std::string& text) {
    std::string r = text;
    r.resize(40, ' ');
    return r;
}

// Builds one 40-byte merge record from 8 + 4 + 1 + 7 + 20 bytes. `lat_hi` replaces only the first
// position byte; 0x7f is the value that makes the "holds no position" case.
std::string data_record(unsigned char lat_hi = 0x15) {
    std::string r(8, ' ');
    r += std::string("\x3a\xb7\x2a\x40", 4);                       // 2001-01-01 12:00:00
    // The length 7 is given explicitly because the literal holds NUL bytes, which would end a
    // plain C-string construction at the first one.
    r += std::string(1, static_cast<char>(lat_hi)) + std::string("\x18\0\0\0\0\0\0", 7);   // 5400' = 0°
    for (int i = 0; i < 5; ++i) r += std::string("\xff\xf0\xbd\xc1", 4);   // -999999
    return r;
}

TEST(Mgd77Malformed, ExportRefusesWithFileAndRecord) {
    // These are two pedigree records, so the first data record is record 3 and a pedigree record
    // after it is record 4. With one cut record the file is 80 + 40 + 25 = 145 bytes.
    const std::string head = pedigree("##FT:  40 tolmrg by tolvard") + pedigree("##*end");
    const std::vector<Case> cases = {
        {"an empty file", "", "", " is not a merge file: it is empty"},
        {"a cut record", head + data_record() + data_record().substr(0, 25), "",
         " is not a merge file: its length, 145 bytes, is not a multiple of 40"},
        {"no pedigree", data_record(), "", " is not a merge file: it has no pedigree"},
        {"a pedigree record after data", head + data_record() + pedigree("##CM: x"), "",
         ": record 4 is a pedigree record after the data records"},
        {"a position beyond the pole", head + data_record(0x7f), "", ": record 3 holds no position"},
        {"no data records", head, "", " holds no data records: nothing to export"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.write("m.mrg", c.content);
        RunOptions o;
        o.timeout_seconds = 30;
        // Output goes into the same folder as the input, so the final listing must show only
        // m.mrg.
        o.args = {path, "M1", dir.path()};
        const RunResult r = run_program(MGD77EXPORT_PATH, o);
        EXPECT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.signal, 0) << c.name;
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.rfind("mgd77export: " + path + c.message, 0), 0u) << c.name << ": " << r.err;
        RunOptions ls;
        ls.args = {"-c", "ls -A " + dir.path()};
        EXPECT_EQ(run_program("/bin/sh", ls).out, "m.mrg\n") << c.name;
    }
    // Survey ids that cannot name a file or a survey.
    TempDir dir;
    // The merge file is well formed, so each failure below comes from the survey id alone.
    const std::string path = dir.write("m.mrg", head + data_record());
    // The ids are empty, ten characters, containing a slash, "..", and containing a space. Each
    // gets status 2, the same status the programs give when run with no arguments.
    for (const char* id : {"", "TOO_LONG_1", "a/b", "..", "x y"}) {
        RunOptions o;
        o.args = {path, id, dir.path()};
        const RunResult r = run_program(MGD77EXPORT_PATH, o);
        EXPECT_EQ(r.status, 2) << id;
        EXPECT_NE(r.err.find("is not 1 to 8 letters, digits"), std::string::npos) << r.err;
    }
    // An output folder that cannot take the files: no temporary is left.
    RunOptions o;
    o.args = {path, "M1", dir.file("missing")};
    const RunResult r = run_program(MGD77EXPORT_PATH, o);
    EXPECT_EQ(r.status, 1);
    // The temporary is a dot file named after the survey inside the output folder, so a missing
    // folder fails at its creation.
    EXPECT_NE(r.err.find("cannot create " + dir.file("missing/.M1.m77t.partial")), std::string::npos) << r.err;
    RunOptions ls;
    ls.args = {"-c", "ls -A " + dir.path()};
    EXPECT_EQ(run_program("/bin/sh", ls).out, "m.mrg\n");
}

}  // namespace
