// The sentence decoder: every field of GGA, RMC and ZDA that the import uses,
// both hemispheres, the checksum in its forms, time stamps before the "$",
// other talkers, and the sentences it must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "checked_sentence.h"
#include "nmea.h"

namespace {

using navimport::Kind;

// Table-driven tests of navimport::parse_sentence. The first table holds lines the decoder must
// read, and each is compared field by field: kind, time of day in milliseconds, validity, position
// in signed degrees, date and whether a checksum was present. The second table holds lines it must
// refuse, and only the Kind it reports is checked: bad_checksum, no_sentence, other or malformed.
// Case's defaults describe a sentence with no time, no position and no date but with a checksum,
// so entries list only what differs; a zero year stands for no date.
struct Case {
    const char* name;
    std::string line;
    Kind kind;
    bool has_time = false;
    int tod_ms = 0;
    bool valid = false;
    bool has_position = false;
    double lat = 0.0, lon = 0.0;
    int year = 0, month = 0, day = 0;   // 0: no date
    bool checksum = true;
};

TEST(Sentence, DecodesEveryUsedField) {
    // Worked numbers for this line: 123519 is 45319 s, so tod_ms is 45319000; 4807.038 N is 48 +
    // 7.038 / 60 = 48.1173; 01131.000 E is 11 + 31 / 60.
    const std::string gga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    // 225446 is 82486 s; 4916.45 N is 49 + 16.45 / 60; 12311.12 W is negative, -(123 + 11.12 /
    // 60); 191194 reads as day 19, month 11, year 94 taken as 1994.
    const std::string rmc = "GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E";
    // Entries fill Case in declaration order and keep its defaults after the last value given.
    // Two-digit RMC years are pinned only by 05 giving 2005 and 80 giving 1980, and 000001.25
    // shows a fraction of a second kept as 1250 ms.
    const Case cases[] = {
        {"GGA north east", checked(gga), Kind::gga, true, 45319000, true, true, 48.1173, 11.516666666666667},
        {"GGA south west, fraction of a second", checked("GNGGA,000001.25,3345.5000,S,15112.2500,W,2,07,1.1,3.0,M,,M,,"),
         Kind::gga, true, 1250, true, true, -33.758333333333333, -151.20416666666667},
        {"GGA quality 0: invalid, no position needed", checked("GPGGA,101010.00,,,,,0,00,99.9,,M,,M,,"), Kind::gga,
         true, 36610000, false, false},
        {"GGA quality 0 without a time", checked("GPGGA,,,,,,0,00,99.9,,M,,M,,"), Kind::gga, false, 0, false, false},
        {"RMC with its date", checked(rmc), Kind::rmc, true, 82486000, true, true, 49.274166666666667,
         -123.18533333333333, 1994, 11, 19},
        {"RMC year 05 is 2005", checked("GPRMC,000000,A,0000.0000,N,00000.0000,E,0,0,010105,,"), Kind::rmc, true, 0,
         true, true, 0.0, 0.0, 2005, 1, 1},
        {"RMC year 80 is 1980", checked("GPRMC,000000,A,0000.0000,S,00000.0000,W,0,0,290280,,"), Kind::rmc, true, 0,
         true, true, 0.0, 0.0, 1980, 2, 29},
        {"RMC status V: invalid, its date not taken", checked("GPRMC,120000,V,,,,,,,010203,,,N"), Kind::rmc, true,
         43200000, false, false},
        {"ZDA", checked("GPZDA,201530.00,04,07,2002,00,00"), Kind::zda, true, 72930000, true, false, 0, 0, 2002, 7, 4},
        {"ZDA of another talker, one-digit day", checked("GNZDA,000000,4,7,2002,,"), Kind::zda, true, 0, true, false,
         0, 0, 2002, 7, 4},
        {"lower-case checksum", checked(gga, true), Kind::gga, true, 45319000, true, true, 48.1173, 11.516666666666667},
        {"no checksum at all", "$" + gga, Kind::gga, true, 45319000, true, true, 48.1173, 11.516666666666667, 0, 0, 0,
         false},
        {"carriage return at the end", checked(gga) + "\r", Kind::gga, true, 45319000, true, true, 48.1173,
         11.516666666666667},
        {"time stamp before the $", "2024-05-01 12:35:19.120 " + checked(gga), Kind::gga, true, 45319000, true, true,
         48.1173, 11.516666666666667},
        {"GLONASS talker", checked("GLGGA,123519,4807.038,S,01131.000,W,1,08,0.9,545.4,M,46.9,M,,"), Kind::gga, true,
         45319000, true, true, -48.1173, -11.516666666666667},
        {"inertial talker RMC", checked("INRMC,225446,A,4916.45,S,12311.12,E,000.5,054.7,191194,020.3,E"), Kind::rmc,
         true, 82486000, true, true, -49.274166666666667, 123.18533333333333, 1994, 11, 19},
        {"180 east is 180 west", checked("GPGGA,000000,0000.000,N,18000.000,E,1,08,0.9,1,M,1,M,,"), Kind::gga, true,
         0, true, true, 0.0, -180.0},
        {"the pole", checked("GPGGA,000000,9000.000,N,00000.000,E,1,08,0.9,1,M,1,M,,"), Kind::gga, true, 0, true,
         true, 90.0, 0.0},
    };
    for (const Case& c : cases) {
        // Time, position and date values are compared only when the case expects them; the
        // presence flags are compared every time.
        const navimport::Sentence s = navimport::parse_sentence(c.line);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        EXPECT_EQ(s.has_time, c.has_time) << c.name;
        if (c.has_time) {
            EXPECT_EQ(s.tod_ms, c.tod_ms) << c.name;
        }
        EXPECT_EQ(s.valid, c.valid) << c.name;
        EXPECT_EQ(s.has_position, c.has_position) << c.name;
        if (c.has_position) {
            // A tolerance of 1e-12 degree allows for rounding in the division of minutes by 60.
            EXPECT_NEAR(s.lat, c.lat, 1e-12) << c.name;
            EXPECT_NEAR(s.lon, c.lon, 1e-12) << c.name;
        }
        // A zero expected year means no date, so has_date must then be false.
        EXPECT_EQ(s.has_date, c.year != 0) << c.name;
        if (c.year != 0) {
            EXPECT_EQ(s.year, c.year) << c.name;
            EXPECT_EQ(s.month, c.month) << c.name;
            EXPECT_EQ(s.day, c.day) << c.name;
        }
        EXPECT_EQ(s.checksum, c.checksum) << c.name;
    }
}

TEST(Sentence, RefusesWhatItCannotRead) {
    const std::string gga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    std::string wrong = checked(gga);
    // Swapping the last checksum digit between '0' and '1' changes it whatever it was.
    wrong[wrong.size() - 1] = wrong[wrong.size() - 1] == '0' ? '1' : '0';
    std::string damaged = checked(gga);
    damaged[20] = '9';   // a digit of the latitude changed on the line
    struct Bad {
        const char* name;
        std::string line;
        Kind kind;
    };
    // A lone $, or binary bytes after one, is other rather than no_sentence. Quality 0 without a
    // position decodes, but quality 1 without one is malformed. 9000.000 and 18000.000 pass, while
    // a thousandth more fails. RMC's two-digit year is accepted but ZDA's is not. The binary line
    // gives its length, 8, because it holds a NUL.
    const Bad cases[] = {
        {"checksum of another sentence", wrong, Kind::bad_checksum},
        {"a digit damaged after the checksum was made", damaged, Kind::bad_checksum},
        {"checksum of one hex digit", "$" + gga + "*4", Kind::bad_checksum},
        {"checksum not hex", "$" + gga + "*G1", Kind::bad_checksum},
        {"no $", "GPGGA,123519,4807.038,N", Kind::no_sentence},
        {"empty line", "", Kind::no_sentence},
        {"a sentence of another type", checked("GPGSV,3,1,11,03,03,111,00"), Kind::other},
        {"proprietary sentence", checked("PGRME,15.0,M,45.0,M,25.0,M"), Kind::other},
        {"no address", "$", Kind::other},
        {"truncated GGA", "$GPGGA,123519,4807.0", Kind::malformed},
        {"GGA without quality", "$GPGGA,123519,4807.038,N,01131.000,E,,08", Kind::malformed},
        {"hour 24", checked("GPGGA,240000,4807.038,N,01131.000,E,1,08,0.9,1,M,1,M,,"), Kind::malformed},
        {"minute of latitude 60", checked("GPGGA,120000,4860.000,N,01131.000,E,1,08,0.9,1,M,1,M,,"), Kind::malformed},
        {"latitude beyond 90", checked("GPGGA,120000,9000.001,N,01131.000,E,1,08,0.9,1,M,1,M,,"), Kind::malformed},
        {"longitude beyond 180", checked("GPGGA,120000,4807.038,N,18000.100,E,1,08,0.9,1,M,1,M,,"), Kind::malformed},
        {"hemisphere X", checked("GPGGA,120000,4807.038,X,01131.000,E,1,08,0.9,1,M,1,M,,"), Kind::malformed},
        {"valid GGA without a position", checked("GPGGA,120000,,,,,1,08,0.9,1,M,1,M,,"), Kind::malformed},
        {"sign in a field", checked("GPGGA,120000,-4807.038,N,01131.000,E,1,08,0.9,1,M,1,M,,"), Kind::malformed},
        {"RMC status other than A or V", checked("GPRMC,225446,X,4916.45,N,12311.12,W,0,0,191194,,"), Kind::malformed},
        {"RMC on 31 February", checked("GPRMC,225446,A,4916.45,N,12311.12,W,0,0,310299,,"), Kind::malformed},
        {"RMC without a date", checked("GPRMC,225446,A,4916.45,N,12311.12,W,0,0,,,"), Kind::malformed},
        {"ZDA with a two-digit year", checked("GPZDA,201530.00,04,07,02,00,00"), Kind::malformed},
        {"ZDA month 13", checked("GPZDA,201530.00,04,13,2002,00,00"), Kind::malformed},
        {"binary garbage after the $", std::string("$\x01\xff\x80,\x00,1", 8), Kind::other},
    };
    for (const Bad& c : cases) EXPECT_EQ(navimport::parse_sentence(c.line).kind, c.kind) << c.name;
}

}  // namespace
