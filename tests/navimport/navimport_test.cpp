// navimport end to end: the file it writes decodes to the expected pedigree
// and fixes, the summary counts what happened, an existing file is never
// touched, a failed write leaves no file, and the sample cruise's GPS log
// comes out within a few metres of the ship's true track and merges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "checked_sentence.h"
#include "pedigree_record.h"
#include "records.h"
#include "run_program.h"

namespace {

// Runs the navimport binary end to end and decodes what it writes. read_nav splits an output file
// into fixed-length records and passes the pedigree records to PedigreeReader. It decodes the rest
// as fixes and checks that pedigree comes first and that each fix keeps its blank and zero bytes.
// The navimport helper runs the program with a timeout and an optional working directory. The
// tests compare the stderr summary, decoded fixes and pedigree keys, the refusal to overwrite,
// cleanup after a failed write and help output, and they check the sample log against the sample's
// true track before tolvard merges it and mrglist summarises the merge.
const std::string sample = UNDERWAY_SOURCE_DIR "/data/sample/";

struct NavFile {
    std::vector<records::PedigreeLine> pedigree;
    std::vector<records::NavRecord> fixes;
};

// A size that is not a multiple of nav_reclen is reported but not fatal; the loop then stops
// before the partial record at the end.
NavFile read_nav(const std::string& path) {
    const std::string bytes = read_file(path);
    EXPECT_EQ(bytes.size() % records::nav_reclen, 0u) << path;
    NavFile f;
    records::PedigreeReader p;
    for (std::size_t at = 0; at + records::nav_reclen <= bytes.size(); at += records::nav_reclen) {
        const auto* rec = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        if (records::is_pedigree(rec)) {
            EXPECT_TRUE(f.fixes.empty()) << "pedigree record after the fixes";
            p.add(std::string_view(bytes.data() + at, records::nav_reclen));
        } else {
            // Fix records start with eight blanks and carry nothing in the 18 bytes that follow
            // byte 20.
            EXPECT_EQ(bytes.substr(at, 8), std::string(8, ' '));
            EXPECT_EQ(bytes.substr(at + 20, 18), std::string(18, '\0'));
            f.fixes.push_back(records::decode_nav(rec));
        }
    }
    f.pedigree = p.lines();
    return f;
}

// Passes cwd on as given, empty by default, and allows each run 60 s.
RunResult navimport(const std::vector<std::string>& args, const std::string& cwd = "") {
    RunOptions o;
    o.args = args;
    o.cwd = cwd;
    o.timeout_seconds = 60;
    return run_program(NAVIMPORT_PATH, o);
}

TEST(Navimport, WritesThePedigreeAndTheFixes) {
    TempDir dir;
    // Of the nine lines, the first two (GGA and RMC of the same second) make one fix and count
    // once as same-second. GSV counts as other. The cut GGA ending in *00 fails its checksum, so
    // its southern, eastern position never appears. ZDA moves the date to the next day. INGGA
    // makes the second fix, and the quality-0 GGA is dropped as invalid. The plain text line has
    // no sentence, and the GLGGA without a checksum makes the third fix.
    const std::string log = dir.write("gps.log",
        "2026-12-13 23:59:58.9 " + checked("GNGGA,235959.00,3600.0000,N,02800.0000,W,1,08,0.9,1,M,1,M,,") + "\r\n" +
        "2026-12-13 23:59:59.0 " + checked("GNRMC,235959.00,A,3600.0000,N,02800.0000,W,11,90,131226,,,A") + "\r\n" +
        checked("GPGSV,3,1,11,03,03,111,00") + "\r\n" +
        checked("GPGGA,000000.00,3600.0010,S,02800.0020,E,1,08,0.9,1,M,1,M,,").substr(0, 40) + "*00\r\n" +
        checked("GPZDA,000001.00,14,12,2026,00,00") + "\r\n" +
        checked("INGGA,000001.00,3600.0010,N,02800.0020,W,1,08,0.9,1,M,1,M,,") + "\r\n" +
        checked("GPGGA,000002.00,,,,,0,00,99.9,,M,,M,,") + "\r\n" +
        "logger restarted\r\n" +
        "$GLGGA,000003.00,3600.0030,N,02800.0040,W,2,08,0.9,1,M,1,M,,\r\n");
    const RunResult r = navimport({"gps.log", "track.nav"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "lines read                  9\n"
              "GGA sentences               4\n"
              "RMC sentences               1\n"
              "ZDA sentences               1\n"
              "other sentences             1\n"
              "lines without a sentence    1\n"
              "checksum failures           1\n"
              "malformed sentences         0\n"
              "same-second sentences       1\n"
              "fixes kept                  3\n"
              "dropped, marked invalid     1\n"
              "dropped, time not later     0\n"
              "dropped, too fast           0\n"
              "dropped, unconfirmed        0\n"
              "dropped, time out of range  0\n"
              "fixes written               3\n"
              "gaps longer than a minute   0\n");

    const NavFile f = read_nav(dir.file("track.nav"));
    // The ZDA's date puts 000001 one second after this midnight, while the earlier 235959
    // sentences stay one second before it.
    const std::int32_t midnight = 1797206400;   // 2026-12-14 00:00:00 UTC
    ASSERT_EQ(f.fixes.size(), 3u);
    // Minutes become degrees by dividing by 60: 0.001 minute north is 0.001 / 60 degree.
    const struct {
        std::int32_t t;
        double lat, lon;
    } want[] = {{midnight - 1, 36.0, -28.0},
                {midnight + 1, 36.0 + 0.001 / 60.0, -(28.0 + 0.002 / 60.0)},
                {midnight + 3, 36.0 + 0.003 / 60.0, -(28.0 + 0.004 / 60.0)}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.fixes[i].time, want[i].t) << i;
        const records::Position p = records::encode_position(want[i].lat, want[i].lon);
        EXPECT_EQ(f.fixes[i].pos.nlatmn, p.nlatmn) << i;
        EXPECT_EQ(f.fixes[i].pos.nlatpm, p.nlatpm) << i;
        EXPECT_EQ(f.fixes[i].pos.nlonmn, p.nlonmn) << i;
        EXPECT_EQ(f.fixes[i].pos.nlonpm, p.nlonpm) << i;
    }
    EXPECT_EQ(f.fixes[1].pos.nlonmn, 19919);   // 28 W: 360 * 60 - 28 * 60 - 0.002 minute
    // In ten-thousandths of a minute, the 0.998 minute left after 19919 whole minutes is 9980.
    EXPECT_EQ(f.fixes[1].pos.nlonpm, 9980);

    std::vector<std::string> keys;
    for (const auto& l : f.pedigree) keys.push_back(l.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"##FT:", "##FN:", "##FD:", "##PN:", "##PD:", "##HU:", "##CD:", "##IN1:",
                                              "##ID1:", "##CM:", "##*end"}));
    ASSERT_EQ(f.pedigree.size(), keys.size());
    EXPECT_EQ(f.pedigree[0].text, "  38 navigation by navimport");
    EXPECT_EQ(f.pedigree[1].text, "track.nav");
    EXPECT_EQ(f.pedigree[3].text, NAVIMPORT_PATH);
    EXPECT_EQ(f.pedigree[7].text, "gps.log");
    // No -v was given, so the comment shows a speed limit of 30 kn.
    EXPECT_EQ(f.pedigree[9].text, "GGA and RMC fixes, speed limit 30 kn");
    EXPECT_EQ(f.pedigree[10].text, " FILE PEDIGREE ******");
    // FD, PD and ID1 are checked only for length: 18 characters, the length of pedigree_time's
    // output.
    for (const std::size_t i : {2u, 4u, 8u}) EXPECT_EQ(f.pedigree[i].text.size(), 18u) << f.pedigree[i].text;
}

TEST(Navimport, NeverTouchesAnExistingFile) {
    TempDir dir;
    const std::string log = dir.write("gps.log", checked("GPGGA,120000,3600.0000,N,02800.0000,W,1,08,0.9,1,M,1,M,,") +
                                                      "\n" + checked("GPGGA,120001,3600.0000,N,02800.0000,W,1,08,0.9,1,M,1,M,,") + "\n");
    const std::string old = dir.write("old.nav", "an older navigation file");
    // -d lets the GGA-only log convert, so the existing output file is the only reason left to
    // fail.
    const RunResult r = navimport({"-d", "2001-01-01", log, old});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "navimport: will not overwrite " + old + ": it exists\n");
    EXPECT_EQ(read_file(old), "an older navigation file");
}

TEST(Navimport, AFailedWriteLeavesNoFile) {
    TempDir dir;
    std::string text;
    char t[16];
    // 3000 GGA sentences one second apart, with hhmmss derived from s; for example, s = 2999 gives
    // 004959.
    for (int s = 0; s < 3000; ++s) {
        std::snprintf(t, sizeof t, "%02d%02d%02d", s / 3600, s / 60 % 60, s % 60);
        text += checked(std::string("GPGGA,") + t + ",3600.0000,N,02800.0000,W,1,08,0.9,1,M,1,M,,") + "\n";
    }
    const std::string log = dir.write("gps.log", text);
    RunOptions o;
    // The shell ignores SIGXFSZ, so passing the 16-block file size limit makes a write fail with
    // an error instead of killing navimport. exec makes the exit status navimport's own.
    o.args = {"-c", std::string("trap '' XFSZ; ulimit -f 16; exec '") + NAVIMPORT_PATH + "' -d 2001-01-01 '" + log +
                        "' '" + dir.file("track.nav") + "'"};
    const RunResult r = run_program("/bin/sh", o);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("navimport: write error on " + dir.file("track.nav")), std::string::npos) << r.err;
    EXPECT_FALSE(std::ifstream(dir.file("track.nav")).good()) << "a cut file must not stay";
    // The same without the limit is whole.
    ASSERT_EQ(navimport({"-d", "2001-01-01", log, dir.file("track.nav")}).status, 0);
    EXPECT_EQ(read_nav(dir.file("track.nav")).fixes.size(), 3000u);
}

TEST(Navimport, HelpAndVersion) {
    RunResult r = navimport({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: navimport ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("see navimport(1)"), std::string::npos);
    r = navimport({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "navimport (underway) " UNDERWAY_VERSION "\n");
    RunOptions full;
    full.args = {"--help"};
    // /dev/full fails every write for lack of space, so printing help there must end in status 1
    // with a write error.
    full.stdout_path = "/dev/full";
    r = run_program(NAVIMPORT_PATH, full);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("write error on standard output"), std::string::npos) << r.err;
}

// The sample's GPS log against the sample's navigation file, which holds the
// ship's true track: smoothed and put on whole minutes, the fixes lie within
// a few metres of it; the faults of the log are dropped and counted; tolvard
// merges the file.
TEST(Navimport, SampleGpsLogFollowsTheTrueTrackAndMerges) {
    TempDir dir;
    // -s 30 sets the Gaussian smoothing width and -i 60 the output interval, so every fix falls on
    // a whole minute.
    const RunResult r = navimport({"-s", "30", "-i", "60", sample + "gps.nmea", dir.file("gps.nav")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Summary lines for the faults in the sample log, including its one dropout longer than a
    // minute, 166 s.
    for (const char* line : {"checksum failures           1\n", "dropped, marked invalid     5\n",
                             "dropped, too fast           1\n", "dropped, time not later     0\n",
                             "gaps longer than a minute   1\n",
                             "  1996-09-10T00:49:19Z to 1996-09-10T00:52:05Z  166 s\n"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;

    const NavFile imported = read_nav(dir.file("gps.nav"));
    const NavFile truth = read_nav(sample + "navigation.nav");
    ASSERT_GT(imported.fixes.size(), 100u);
    double sum = 0.0;
    std::size_t n = 0, j = 0;
    for (const records::NavRecord& fix : imported.fixes) {
        EXPECT_EQ(fix.time % 60, 0) << fix.time;
        // The two bounds are whole minutes 120 s apart, so the only fix time excluded is
        // 842316660, the minute inside the reported dropout.
        EXPECT_FALSE(fix.time > 842316600 && fix.time < 842316720) << "no fix inside the dropout";
        while (j < truth.fixes.size() && truth.fixes[j].time < fix.time) ++j;
        // Both files are in time order, so j only moves forward, and the truth file must hold a
        // record at the very same second.
        ASSERT_LT(j, truth.fixes.size());
        ASSERT_EQ(truth.fixes[j].time, fix.time);
        const double lat = records::latitude(truth.fixes[j].pos);
        // 111120 m is one degree of latitude at 1852 m per minute; eastward offsets shrink by the
        // cosine of the latitude.
        const double dn = (records::latitude(fix.pos) - lat) * 111120.0;
        const double de = (records::longitude(fix.pos) - records::longitude(truth.fixes[j].pos)) * 111120.0 *
                          std::cos(lat * M_PI / 180.0);
        sum += dn * dn + de * de;
        ++n;
    }
    // The root mean square offset over n fixes, with n above 100 by the earlier assert, must stay
    // under 5 m.
    const double rms = std::sqrt(sum / static_cast<double>(n));
    EXPECT_LT(rms, 5.0) << "metres";
    std::printf("navimport -s 30 -i 60 on the sample GPS log: %zu fixes, %.2f m rms from the true track\n", n, rms);

    RunOptions t;
    // tolvard takes keyword and value pairs; merge.mrg is relative to the working directory set
    // below, and TOLVARD_MAGFLD points at the field data in the source tree.
    t.args = {"NAVF", dir.file("gps.nav"), "TOLMF", "merge.mrg", "MAGF", sample + "magnetics.tolts", "MAGREF", "date"};
    t.env = {{"TOLVARD_MAGFLD", UNDERWAY_SOURCE_DIR "/data/magfld"}};
    t.cwd = dir.path();
    const RunResult m = run_program(TOLVARD_PATH, t);
    ASSERT_EQ(m.status, 0) << m.out;
    EXPECT_NE(m.out.find("merge complete"), std::string::npos) << m.out;
    RunOptions list;
    list.args = {"-s", dir.file("merge.mrg")};
    // mrglist -s summarises the merge; its first and last record times must span the sample.
    const RunResult s = run_program(MRGLIST_PATH, list);
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("first record               1996-09-10T00:00:00Z\n"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("last record                1996-09-10T02:00:00Z\n"), std::string::npos) << s.out;
}

}  // namespace
