// The synthesis on hand-made one-term models, the choice and loading of the
// coefficient files, and every message that stops the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "geomag.h"
#include "run_program.h"
#include "stop.h"

namespace {

const std::string magfld = std::string(UNDERWAY_SOURCE_DIR) + "/data/magfld";

struct Outcome {
    std::string out;
    bool stopped = false;
    int status = 0;
};

// Runs `f` with a stream that collects what it writes; a stop is caught.
template <class F>
Outcome capture(F&& f) {
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* mem = open_memstream(&buf, &len);
    Outcome o;
    try {
        f(mem);
    } catch (const Stop& s) {
        o.stopped = true;
        o.status = s.status;
    }
    std::fclose(mem);
    o.out.assign(buf, len);
    std::free(buf);
    return o;
}

Outcome geomag_at(float lat, float lon, float date, std::int32_t magref = magref_2001,
                  float* f_out = nullptr) {
    return capture([&](std::FILE* out) {
        float alat = lat, alon = lon, d = date, f = 0.0f;
        geomag(alat, alon, d, f, magref, out);
        if (f_out) *f_out = f;
    });
}

void copy_file(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

class Geomag : public ::testing::Test {
protected:
    void SetUp() override {
        geomag_reset();
        fieldx_reset();
        setenv("TOLVARD_MAGFLD", magfld.c_str(), 1);
    }
    void TearDown() override { unsetenv("TOLVARD_MAGFLD"); }
    // A directory holding only the named files of the suite's set.
    void only(const TempDir& dir, std::initializer_list<const char*> names) {
        for (const char* n : names) copy_file(magfld + "/" + n, dir.file(n));
        setenv("TOLVARD_MAGFLD", dir.path().c_str(), 1);
    }
};

// ---- magsyn on one-term models, geocentric input at the reference radius

struct SynCase {
    const char* what;
    float g10, g11, h11;      // main field
    float sv10, sv11, shv11;  // secular variation
    float ac10;               // acceleration of g(1,0)
    std::int32_t nsv, nac;
    float dt, colat, elong;
    float x, y, z, xd, yd, zd;
};

// Dipole terms at r = 6371.2 km, where (a/r)^3 = 1:
//   g10: X = -g10 sin t, Z = -2 g10 cos t;  h11 at longitude 0: Y = -h11.
const SynCase syn_cases[] = {
    {"axial dipole, equator", -30000, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 90, 0,
     30000, 0, 0, 0, 0, 0},
    {"axial dipole, north pole", -30000, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0, 0,
     0, 0, 60000, 0, 0, 0},
    {"secular variation at dt = 2", -30000, 0, 0, 10, 0, 0, 0, 1, 0, 2.0f, 0, 0,
     0, 0, 59960, 0, 0, -20},
    // The acceleration enters with dt^2, not dt^2/2; its rate with 2 dt.
    {"acceleration at dt = 2", -30000, 0, 0, 10, 0, 0, 1, 1, 1, 2.0f, 0, 0,
     0, 0, 59952, 0, 0, -28},
    // Terms above their own highest degree are left out.
    {"secular variation above its degree", -30000, 0, 0, 10, 0, 0, 1, 0, 0, 2.0f, 0, 0,
     0, 0, 60000, 0, 0, 0},
    {"h11 at the equator", 0, 0, 1000, 0, 0, 5, 0, 1, 0, 0.0f, 90, 0,
     0, -1000, 0, 0, -5, 0},
    // On the polar axis m P / sin t becomes dP/dt cos t: Y keeps its limit.
    {"h11 at the north pole", 0, 0, 1000, 0, 0, 5, 0, 1, 0, 0.0f, 0, 0,
     0, -1000, 0, 0, -5, 0},
    {"g11 at 90 E", 0, 1000, 0, 0, 0, 0, 0, 1, 0, 0.0f, 90, 90,
     0, 1000, 0, 0, 0, 0},
};

TEST_F(Geomag, MagsynOneTermModels) {
    for (const auto& c : syn_cases) {
        const float gh[3] = {c.g10, c.g11, c.h11};
        const float sv[3] = {c.sv10, c.sv11, c.shv11};
        const float ac[3] = {c.ac10, 0.0f, 0.0f};
        magsyn(2, 2000.0f + c.dt, 2000.0f, 6371.2f, c.colat, c.elong, gh, sv, ac, 1, c.nsv, c.nac);
        const float want[6] = {c.x, c.y, c.z, c.xd, c.yd, c.zd};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(xyzval[i], want[i], 0.01f) << c.what << ", component " << i;
    }
}

TEST_F(Geomag, MagsynGeodeticMatchesGeocentricAtThePoles) {
    // On the axis the geodetic and geocentric verticals coincide; the radius is b.
    const float gh[3] = {-30000.0f, 0.0f, 0.0f};
    const float zero[3] = {};
    magsyn(1, 2000.0f, 2000.0f, 0.0f, 0.0f, 0.0f, gh, zero, zero, 1, 0, 0);
    const float z_geodetic = xyzval[2];
    magsyn(2, 2000.0f, 2000.0f, sqrtf(40408584.0f), 0.0f, 0.0f, gh, zero, zero, 1, 0, 0);
    EXPECT_NEAR(z_geodetic, xyzval[2], 0.05f);
    EXPECT_EQ(xyzval[0], 0.0f);
}

TEST_F(Geomag, PolesAreFinite) {
    for (const float lat : {90.0f, -90.0f}) {
        std::vector<float> fs;
        for (const float lon : {0.0f, 45.0f, 90.0f, 180.0f, 300.0f, 360.0f}) {
            float f = 0.0f;
            const Outcome o = geomag_at(lat, lon, 2001.0f, magref_2001, &f);
            ASSERT_FALSE(o.stopped) << o.out;
            EXPECT_TRUE(std::isfinite(xyzval[1])) << lat << " " << lon;
            EXPECT_TRUE(std::isfinite(f)) << lat << " " << lon;
            fs.push_back(f);
        }
        // One point, whatever the longitude; and no jump just off the pole.
        for (float f : fs) EXPECT_NEAR(f, fs[0], 0.5f) << lat;
        float near = 0.0f;
        geomag_at(lat > 0 ? 89.999f : -89.999f, 0.0f, 2001.0f, magref_2001, &near);
        EXPECT_NEAR(near, fs[0], 1.0f) << lat;
    }
}

// ---- choice of the file for the date

std::string year_message(const char* year) {
    return std::string("\n $$ STOP - SUBR. GEOMAG\n     YEAR ") + year +
           " IS NOT WITHIN LIMITS \n\nGEOMAG\n";
}

TEST_F(Geomag, DateLimitsOfTheFirstCall) {
    struct Case {
        float date;
        std::int32_t magref;
        const char* serves;   // the one file the date needs, or nullptr: year message
        const char* year;
    };
    const Case cases[] = {
        {2006.0f, magref_2001, nullptr, "2006.000"},
        {2005.0f, magref_2001, "igrf2000", nullptr},   // the last day of the old set
        {2001.0f, magref_2001, "igrf2000", nullptr},
        {1944.99f, magref_2001, nullptr, "1944.990"},
        {1945.0f, magref_2001, "dgrf45c", nullptr},
        {1999.99f, magref_2001, "igrf95c", nullptr},
        {2005.0f, magref_date, "igrf2005", nullptr},   // the date mode has newer files
        {1997.0f, magref_date, "igrf1995", nullptr},   // and its own file of 1995 to degree 13
        {2026.0f, magref_date, "igrf2025", nullptr},
        {2030.0f, magref_date, "igrf2025", nullptr},
        {2030.01f, magref_date, nullptr, "2030.010"},
        {1944.99f, magref_date, nullptr, "1944.990"},
        {std::numeric_limits<float>::quiet_NaN(), magref_2001, nullptr, "     NaN"},
    };
    for (const auto& c : cases) {
        geomag_reset();
        const TempDir dir;
        if (c.serves) only(dir, {c.serves});
        float f = 0.0f;
        const Outcome o = geomag_at(45.0f, 10.0f, c.date, c.magref, &f);
        if (c.serves) {
            EXPECT_FALSE(o.stopped) << c.date << ": " << o.out;
            EXPECT_GT(f, 40000.0f) << c.date;
            EXPECT_LT(f, 55000.0f) << c.date;
        } else {
            EXPECT_TRUE(o.stopped) << c.date;
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(o.out, year_message(c.year)) << c.date;
        }
    }
}

TEST_F(Geomag, TheDefaultModeLoadsOnceAndTheDateModeReloadsAcrossFiles) {
    const TempDir dir;
    only(dir, {"igrf2000"});
    // Within the loaded model's interval no other file is wanted.
    for (const float d : {2001.0f, 2000.0f, 2004.5f, 2005.0f}) {
        const Outcome o = geomag_at(10.0f, 20.0f, d);
        EXPECT_FALSE(o.stopped) << d << ": " << o.out;
    }
    // A date outside it chooses again.
    EXPECT_TRUE(geomag_at(10.0f, 20.0f, 1999.0f).stopped);

    setenv("TOLVARD_MAGFLD", magfld.c_str(), 1);
    geomag_reset();
    float first = 0.0f, again = 0.0f, other = 0.0f;
    geomag_at(10.0f, 20.0f, 1950.5f, magref_date, &first);
    geomag_at(10.0f, 20.0f, 2010.5f, magref_date, &other);
    geomag_at(10.0f, 20.0f, 1950.5f, magref_date, &again);
    EXPECT_EQ(first, again);   // the same file loaded again gives the same bits
    EXPECT_GT(std::fabs(first - other), 100.0f);
}

TEST_F(Geomag, ImpossiblePositions) {
    const std::string params = "1\n FATAL ERROR IN BATCH:  INCORRECT INPUT PARAMETERS\n\n\n\nGEOMAG\n";
    struct Case {
        float lat, lon;
        const char* lines;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {90.5f, 10.0f, "\n ERROR:  LAT  90.500 IS IMPOSSIBLE\n\n"},
        {-91.0f, 10.0f, "\n ERROR:  LAT -91.000 IS IMPOSSIBLE\n\n"},
        {1000.0f, 10.0f, "\n ERROR:  LAT ******* IS IMPOSSIBLE\n\n"},
        {nan, 10.0f, "\n ERROR:  LAT     NaN IS IMPOSSIBLE\n\n"},
        {10.0f, -0.5f, "\n **ERROR:  LON  -0.500 IS IMPOSSIBLE\n\n"},
        {10.0f, 360.5f, "\n **ERROR:  LON 360.500 IS IMPOSSIBLE\n\n"},
        {10.0f, nan, "\n **ERROR:  LON     NaN IS IMPOSSIBLE\n\n"},
        {91.0f, -5.0f, "\n ERROR:  LAT  91.000 IS IMPOSSIBLE\n\n"},   // latitude is checked first
    };
    for (const auto& c : cases) {
        const Outcome o = geomag_at(c.lat, c.lon, 2001.0f);
        EXPECT_TRUE(o.stopped);
        EXPECT_EQ(o.out, c.lines + params) << c.lat << " " << c.lon;
    }
    for (const float lon : {0.0f, 360.0f}) EXPECT_FALSE(geomag_at(-90.0f, lon, 2001.0f).stopped);
}

// ---- coefficient files that stop the run

// A two-card model of degree 1: "tiny    ", 2000 to 2005.
const std::string tiny_header = " 00tiny     2000.00  1  1  0 2000.00 2005.00    0.0 1000.0\n";
const std::string tiny_card1 =
    " 0 1-30000.0     0.0   10.00    0.00   0.000   0.000                 tiny    \n";
const std::string tiny_card2 =
    " 1 1 -2000.0  5000.0    1.00   -2.00   0.000   0.000                 tiny    \n";

std::string fatal(const std::string& message) {
    return "1\n " + message + "\n\n\n\nGEOMAG\n";
}

TEST_F(Geomag, TinyModelLoadsAndEvaluates) {
    const TempDir dir;
    dir.write("igrf2000", tiny_header + tiny_card1 + tiny_card2);
    setenv("TOLVARD_MAGFLD", dir.path().c_str(), 1);
    float f = 0.0f;
    const Outcome o = geomag_at(0.0f, 0.0f, 2001.0f, magref_2001, &f);
    ASSERT_FALSE(o.stopped) << o.out;
    // The same model handed to magsyn directly gives the same bits.
    const float gh[3] = {-30000.0f, -2000.0f, 5000.0f};
    const float sv[3] = {10.0f, 1.0f, -2.0f};
    const float ac[3] = {};
    magsyn(1, 2001.0f, 2000.0f, 0.0f, 90.0f, 0.0f, gh, sv, ac, 1, 1, 0);
    EXPECT_EQ(f, sqrtf(xyzval[0] * xyzval[0] + xyzval[1] * xyzval[1] + xyzval[2] * xyzval[2]));
}

TEST_F(Geomag, BadCoefficientFiles) {
    struct Case {
        const char* what;
        std::string content;   // nullptr-like: "-" means no file at all
        std::string message;   // after the directory is substituted for {dir}
    };
    const std::string card_other =
        " 1 1 -2000.0  5000.0    1.00   -2.00   0.000   0.000                 other   \n";
    const Case cases[] = {
        {"header m not 0", " 10tiny     2000.00  1  1  0 2000.00 2005.00    0.0 1000.0\n" +
                               tiny_card1 + tiny_card2,
         "FATAL ERROR IN HEADER FOR MODEL  1"},
        {"header n not 0", " 01tiny     2000.00  1  1  0 2000.00 2005.00    0.0 1000.0\n" +
                               tiny_card1 + tiny_card2,
         "FATAL ERROR IN HEADER FOR MODEL  1"},
        {"header unreadable", " 00tiny     20x0.00  1  1  0 2000.00 2005.00    0.0 1000.0\n" +
                                  tiny_card1 + tiny_card2,
         "FATAL ERROR IN HEADER FOR MODEL  1"},
        // A negative degree would run the synthesis off its tables.
        {"negative degree", " 00tiny     2000.00 -5  1  0 2000.00 2005.00    0.0 1000.0\n",
         "FATAL ERROR IN HEADER FOR MODEL  1"},
        // Stops before any card is read: there are none.
        {"degree 31", " 00tiny     2000.00 31  1  0 2000.00 2005.00    0.0 1000.0\n",
         "FATAL ERROR:  MAXIMUM DEGREE AND ORDER FOR MAGSYN,  30 EXCEEDED"},
        {"secular variation overflows",
         " 00tiny     2000.00  1999  0 2000.00 2005.00    0.0 1000.0\n" + tiny_card1 + tiny_card2,
         "FATAL ERROR:  MODEL  1 OVERFLOWS ARRAY SVC - SIZE:   6240"},
        {"acceleration overflows",
         " 00tiny     2000.00  1  1 79 2000.00 2005.00    0.0 1000.0\n" + tiny_card1 + tiny_card2,
         "FATAL ERROR:  MODEL  1 OVERFLOWS ARRAY AC  - SIZE:   6240"},
        {"card naming another model", tiny_header + tiny_card1 + card_other,
         "FATAL ERROR IN CARD    3 OF MODEL  1"},
        {"card missing", tiny_header + tiny_card1, "FATAL ERROR IN CARD    3 OF MODEL  1"},
        {"card unreadable", tiny_header + " 0 1-30000.0     0.0   1O.00" + tiny_card1.substr(28) +
                                tiny_card2,
         "FATAL ERROR IN CARD    2 OF MODEL  1"},
        {"short card", tiny_header + " 0 1-30000.0\n" + tiny_card2,
         "FATAL ERROR IN CARD    2 OF MODEL  1"},
        {"no file", "-",
         "FATAL ERROR:  CANNOT OPEN COEFFICIENT FILE {dir}/igrf2000\n cannot be opened: No such file or directory"},
        {"a folder", "/",
         "FATAL ERROR:  CANNOT OPEN COEFFICIENT FILE {dir}/igrf2000\n cannot be opened: Is a directory"},
        {"empty file", "", "FATAL ERROR:  COEFFICIENT FILE {dir}/igrf2000 IS EMPTY"},
        // Chosen for 2001.0 but valid 1990 to 1995: would be chosen again without end.
        {"interval misses the date",
         " 00tiny     1990.00  1  1  0 1990.00 1995.00    0.0 1000.0\n" + tiny_card1 + tiny_card2,
         "FATAL ERROR:  COEFFICIENT FILE {dir}/igrf2000 IS NOT VALID IN 2001.000"},
    };
    for (const auto& c : cases) {
        geomag_reset();
        const TempDir dir;
        if (c.content == "/")
            std::filesystem::create_directory(dir.file("igrf2000"));
        else if (c.content != "-")
            dir.write("igrf2000", c.content);
        setenv("TOLVARD_MAGFLD", dir.path().c_str(), 1);
        const Outcome o = geomag_at(10.0f, 20.0f, 2001.0f);
        std::string message = c.message;
        if (const auto at = message.find("{dir}"); at != std::string::npos)
            message.replace(at, 5, dir.path());
        EXPECT_TRUE(o.stopped) << c.what;
        EXPECT_EQ(o.status, 1) << c.what;
        EXPECT_EQ(o.out, fatal(message)) << c.what;
    }
}

TEST_F(Geomag, WhereTheFilesAreFound) {
    setenv("TOLVARD_MAGFLD", "/some/dir", 1);
    EXPECT_EQ(coefficient_path("igrf2000"), "/some/dir/igrf2000");
    setenv("TOLVARD_MAGFLD", "/some/dir/", 1);
    EXPECT_EQ(coefficient_path("igrf2000"), "/some/dir/igrf2000");
    // Unset (or empty): the fixed directory first, then the installed copy;
    // a file in neither is looked for in the fixed directory.
    for (const bool empty : {false, true}) {
        if (empty)
            setenv("TOLVARD_MAGFLD", "", 1);
        else
            unsetenv("TOLVARD_MAGFLD");
        EXPECT_EQ(coefficient_path("no-such-model"), "/usr/local/src/lib/MAGFLD/no-such-model");
    }
}

} // namespace
