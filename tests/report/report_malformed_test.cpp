// mrgreport on inputs that are not what they should be, and on a report that
// cannot be written: every run ends with status 1 (2 for a usage error), a
// message that names the file and the reason, never a signal or a hang, and
// leaves no page, no half page and no temporary file behind; a report that
// was there before stays as it was.
#include <dirent.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "report_fixture.h"
#include "run_program.h"

namespace {

using namespace report_test;

constexpr std::int32_t t2001 = 978307200;

std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;   // written into the run's folder
    std::vector<std::string> args;   // "@x" is the path of file x in the folder
    int status;
    std::string message;             // part of standard error
    bool through_shell = false;      // args[0] is a shell command run with sh -c
};

TEST(MrgreportMalformed, EveryBadInputIsRefusedWithAReasonAndCostsNoFile) {
    const std::string good = merge_file({{t2001, 10, 10, 1000}, {t2001 + 60, 10.01, 10, 1001}});
    const std::string head = standard_pedigree();
    std::string out_of_range = good;
    out_of_range[head.size() + 12] = 0x7f;   // nlatmn far beyond the north pole
    const std::string wind_head = "time,rel_speed_ms,rel_dir_deg,true_speed_ms,true_dir_deg,heading_deg,ship_speed_ms\n";
    const std::string older = "an older page\n";

    const std::vector<Row> rows = {
        {"no merge file", {}, {"@absent.mrg", "@report.html"}, 1, "cannot open merge file "},
        {"a folder for a merge file", {}, {"@.", "@report.html"}, 1, "is not a regular file"},
        {"an empty merge file", {{"m", ""}}, {"@m", "@report.html"}, 1, "is empty"},
        {"a merge file cut inside a record", {{"m", good.substr(0, good.size() - 7)}}, {"@m", "@report.html"}, 1,
         "is not a multiple of 40"},
        {"a text file", {{"m", std::string(80, 'x')}}, {"@m", "@report.html"}, 1, "it has no pedigree"},
        {"a navigation file's pedigree", {{"m", pedigree({{"##FT:", "  38 tolnav"}, {"##*end", ""}}) + data_records({{t2001, 1, 1}})}},
         {"@m", "@report.html"}, 1, "gives records of 38 bytes"},
        {"a pedigree record among the data", {{"m", good + head}}, {"@m", "@report.html"}, 1,
         "record 9: a pedigree record after the data records"},
        {"a position out of range", {{"m", out_of_range}}, {"@m", "@report.html"}, 1, "the position is out of range"},
        {"no tolvard output", {{"m", good}}, {"-l", "@absent.log", "@m", "@report.html"}, 1, "cannot open tolvard output "},
        {"tolvard output without statistics", {{"m", good}, {"log", "begin merge\nSTOP - begin date/time not found in nav file\n"}},
         {"-l", "@log", "@m", "@report.html"}, 1, "holds no cleaning statistics (the merge stopped: STOP - begin"},
        {"a garbage wind table", {{"m", good}, {"w", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}},
         {"-w", "@w", "@m", "@report.html"}, 1, "has no column \"time\""},
        {"an empty wind table", {{"m", good}, {"w", ""}}, {"-w", "@w", "@m", "@report.html"}, 1, "it has no header row"},
        {"a ragged wind table", {{"m", good}, {"w", wind_head + "2001-01-01T00:00:00Z,1,2,3,4,5,6\n2001-01-01T00:01:00Z,1,2,3,4\n"}},
         {"-w", "@w", "@m", "@report.html"}, 1, "line 3: 5 cells, the header row has 7"},
        {"a wind time without Z", {{"m", good}, {"w", wind_head + "2001-01-01T00:00:00,1,2,3,4,5,6\n"}},
         {"-w", "@w", "@m", "@report.html"}, 1, "line 2: the time \"2001-01-01T00:00:00\" is not of the form"},
        {"a wind speed that is no number", {{"m", good}, {"w", wind_head + "2001-01-01T00:00:00Z,1,2,fast,4,5,6\n"}},
         {"-w", "@w", "@m", "@report.html"}, 1, "line 2: true_speed_ms \"fast\" is not a number"},
        {"a centre-beam record without a time", {{"m", good}, {"cb", "1 2 3                    4000.0\n"}},
         {"-d", "@cb", "@m", "@report.html"}, 1, "line 1: no date and time"},
        {"a centre-beam record without a depth", {{"m", good}, {"cb", "20010101 000000.000 00001  deep\n"}},
         {"-d", "@cb", "@m", "@report.html"}, 1, "line 1: no depth in columns 26 on"},
        {"a centre-beam file without records", {{"m", good}, {"cb", "# header only\n"}},
         {"-d", "@cb", "@m", "@report.html"}, 1, "holds no centre-beam records"},
        {"a report that exists", {{"m", good}, {"report.html", older}}, {"@m", "@report.html"}, 1,
         "report.html exists; give -f to replace it"},
        {"a report that is a folder", {{"m", good}}, {"-f", "@m", "@."}, 1, "exists and is not a regular file"},
        {"a report in a missing folder", {{"m", good}}, {"@m", "@no/such/report.html"}, 1,
         "cannot create a temporary file beside"},
        // -f must never turn the run's own input into its page.
        {"the merge file as the report", {{"m", good}}, {"-f", "@m", "@m"}, 1, "is an input of this run"},
        // A file size limit makes the page's write fail half-way.
        {"a write that fails", {{"m", good}},
         {"trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$1\" \"$2\"", MRGREPORT_PATH, "@m", "@report.html"}, 1,
         "cannot write ", true},
        {"an unknown option", {{"m", good}}, {"-x", "@m", "@report.html"}, 2, "unknown option -x"},
        {"an option without its value", {{"m", good}}, {"-t"}, 2, "option -t needs a value"},
        {"an option after the files", {{"m", good}}, {"@m", "@report.html", "-f"}, 2, "give one merge file and one report file"},
        {"one file only", {{"m", good}}, {"@m"}, 2, "give one merge file and one report file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        for (const auto& [name, content] : row.files) dir.write(name, content);
        const std::set<std::string> before = listing(dir.path());
        RunOptions o;
        o.timeout_seconds = 60;
        for (const std::string& a : row.args) o.args.push_back(a[0] == '@' ? dir.file(a.substr(1)) : a);
        RunResult r;
        if (row.through_shell) {
            o.args.insert(o.args.begin(), "-c");
            r = run_program("/bin/sh", o);
        } else {
            r = run_program(MRGREPORT_PATH, o);
        }
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_EQ(r.err.rfind("mrgreport: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // Nothing written, nothing left over; a page that was there is untouched.
        EXPECT_EQ(listing(dir.path()), before);
        for (const auto& [name, content] : row.files) EXPECT_EQ(read_file(dir.file(name)), content) << name;
    }
}

}  // namespace
