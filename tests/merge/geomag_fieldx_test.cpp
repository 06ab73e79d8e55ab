// The grid cache of fieldx: interpolation inside a cell, which corners a
// move or a new year costs, and the year it reports back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "geomag.h"
#include "stop.h"

namespace {

const std::string magfld = std::string(UNDERWAY_SOURCE_DIR) + "/data/magfld";

class Fieldx : public ::testing::Test {
protected:
    void SetUp() override {
        geomag_reset();
        fieldx_reset();
        setenv("TOLVARD_MAGFLD", magfld.c_str(), 1);
    }
    void TearDown() override { unsetenv("TOLVARD_MAGFLD"); }

    // One fieldx call; returns how many model evaluations it cost.
    std::int64_t call(float lat, float lon, float& yrdec, float& field,
                      std::int32_t magref = magref_2001) {
        const std::int64_t before = geomag_evaluations();
        fieldx(lat, lon, yrdec, field, magref);
        return geomag_evaluations() - before;
    }
    float at(float lat, float lon, float date = 2001.0f) {
        float f = 0.0f;
        geomag(lat, lon, date, f, magref_2001);
        return f;
    }
};

TEST_F(Fieldx, BilinearInsideTheCell) {
    // Corner values set by hand: (10,20) 40000, (11,20) 40100, (10,21) 40200, (11,21) 40300.
    FieldGrid& g = fieldx_grid();
    g.qfirst = false;
    g.lat1 = 10;
    g.lon1 = 20;
    g.date1 = 2001.0f;
    g.a[3][3] = 40000.0f;
    g.a[4][3] = 40100.0f;
    g.a[3][4] = 40200.0f;
    g.a[4][4] = 40300.0f;
    float yr = 2001.0f, field = 0.0f;
    EXPECT_EQ(call(10.25f, 20.75f, yr, field), 0);
    EXPECT_EQ(field, 40175.0f);   // exact in single precision
    // On a corner the value is the corner's own.
    EXPECT_EQ(call(10.0f, 20.0f, yr, field), 0);
    EXPECT_EQ(field, 40000.0f);
}

TEST_F(Fieldx, OneCellOneDate) {
    struct Case {
        const char* what;
        float yrdec;       // what the magnetics reader passes first
        std::int64_t first, second, third;
    };
    const Case cases[] = {
        // The first call computes the corners and sets the year to 2001.0; the
        // second sees 2001.0 against the stored year and computes them again.
        {"a year other than 2001", 1999.5f, 4, 4, 0},
        {"2001.0 itself", 2001.0f, 4, 0, 0},
    };
    for (const auto& c : cases) {
        fieldx_reset();
        float yr = c.yrdec, f1 = 0.0f, f2 = 0.0f, f3 = 0.0f;
        EXPECT_EQ(call(45.3f, 10.6f, yr, f1), c.first) << c.what;
        EXPECT_EQ(yr, 2001.0f) << c.what;
        EXPECT_EQ(call(45.3f, 10.6f, yr, f2), c.second) << c.what;
        EXPECT_EQ(call(45.7f, 10.1f, yr, f3), c.third) << c.what;
        EXPECT_EQ(f1, f2) << c.what;
    }
}

TEST_F(Fieldx, ANewYearCostsTwoRecomputations) {
    float yr = 2001.0f, f = 0.0f;
    call(45.3f, 10.6f, yr, f);
    EXPECT_EQ(call(45.3f, 10.6f, yr, f), 0);
    yr = 2003.25f;   // the next magnetics value is on another date
    EXPECT_EQ(call(45.3f, 10.6f, yr, f), 4);
    EXPECT_EQ(call(45.3f, 10.6f, yr, f), 4);
    EXPECT_EQ(call(45.3f, 10.6f, yr, f), 0);
    EXPECT_EQ(yr, 2001.0f);
}

TEST_F(Fieldx, MovesKeepTheCornersStillInTheWindow) {
    struct Move {
        const char* what;
        float lat, lon;
        std::int64_t evaluations;
    };
    // Starting in the cell (10, 20); each move from the cell before.
    const Move moves[] = {
        {"one cell north: the northern corners become the southern ones", 11.5f, 20.5f, 2},
        {"back south: the old corners survived the shift", 10.5f, 20.5f, 0},
        {"one cell east", 10.5f, 21.5f, 2},
        {"one cell north-east: one shared corner", 11.5f, 22.5f, 3},
        {"two cells south-west", 9.5f, 20.5f, 2},    // (9,20),(9,21) new; (10,*) known
        {"back two north-east, within the window", 11.5f, 22.5f, 0},
        {"three cells north", 14.5f, 22.5f, 4},      // beyond the cached rows
        {"a long jump clears everything", 40.5f, 22.5f, 4},
        {"back again: nothing of it is left", 14.5f, 22.5f, 4},
    };
    float yr = 2001.0f, f = 0.0f;
    call(10.5f, 20.5f, yr, f);
    for (const auto& m : moves) {
        EXPECT_EQ(call(m.lat, m.lon, yr, f), m.evaluations) << m.what;
        // Whatever survived the shift must be the field of its new place.
        const FieldGrid& g = fieldx_grid();
        for (int i = 3; i <= 4; ++i)
            for (int j = 3; j <= 4; ++j)
                EXPECT_EQ(g.a[i][j], at(static_cast<float>(g.lat1 + i - 3),
                                        static_cast<float>(g.lon1 + j - 3)))
                    << m.what << ", corner " << i << "," << j;
    }
}

TEST_F(Fieldx, CellCornersBelowZero) {
    struct Case {
        float lat, lon;
        std::int32_t lat1, lon1;
        float west, east;   // longitudes of the corners handed to the model
    };
    const Case cases[] = {
        {10.0f, -0.5f, 10, -1, 359.0f, 0.0f},      // corners 359 and 0
        {-0.5f, 20.25f, -1, 20, 20.0f, 21.0f},
        {-33.75f, -179.5f, -34, -180, 180.0f, 181.0f},
        {12.5f, 179.5f, 12, 179, 179.0f, 180.0f},
    };
    for (const auto& c : cases) {
        fieldx_reset();
        float yr = 2001.0f, field = 0.0f;
        call(c.lat, c.lon, yr, field);
        const FieldGrid& g = fieldx_grid();
        EXPECT_EQ(g.lat1, c.lat1) << c.lat << " " << c.lon;
        EXPECT_EQ(g.lon1, c.lon1) << c.lat << " " << c.lon;
        const float south = static_cast<float>(c.lat1);
        const float north = south + 1.0f;
        EXPECT_EQ(g.a[3][3], at(south, c.west));
        EXPECT_EQ(g.a[4][3], at(north, c.west));
        EXPECT_EQ(g.a[3][4], at(south, c.east));
        EXPECT_EQ(g.a[4][4], at(north, c.east));
        const float dx = c.lon - static_cast<float>(c.lon1);
        const float dy = c.lat - south;
        EXPECT_EQ(field, (g.a[3][3] * (1.0f - dy) + g.a[4][3] * dy) * (1.0f - dx) +
                             (g.a[3][4] * (1.0f - dy) + g.a[4][4] * dy) * dx);
    }
}

TEST_F(Fieldx, LatitudeNinetyStops) {
    float yr = 2001.0f, field = 0.0f;
    // Below 90 the northern corners are on the pole and are served.
    call(89.9f, 10.0f, yr, field);
    EXPECT_TRUE(std::isfinite(field));
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* mem = open_memstream(&buf, &len);
    bool stopped = false;
    try {
        fieldx(90.0f, 10.0f, yr, field, magref_2001, mem);
    } catch (const Stop&) {
        stopped = true;
    }
    std::fclose(mem);
    const std::string out(buf, len);
    std::free(buf);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(out, "\n ERROR:  LAT  91.000 IS IMPOSSIBLE\n\n"
                   "1\n FATAL ERROR IN BATCH:  INCORRECT INPUT PARAMETERS\n\n\n\nGEOMAG\n");
}

// A position far off the earth (an extrapolation along a segment) has no
// cell: the model reports it impossible, as for any latitude beyond 90.
TEST_F(Fieldx, PositionBeyondAnyCellStops) {
    struct Case { float lat, lon; const char* what; };
    const Case cases[] = {
        {-5.0e9f, 10.0f, "LAT"}, {10.0f, 3.0e10f, "LON"}, {NAN, 10.0f, "LAT"}, {10.0f, -INFINITY, "LON"},
    };
    for (const auto& c : cases) {
        char* buf = nullptr;
        std::size_t len = 0;
        std::FILE* mem = open_memstream(&buf, &len);
        float yr = 2001.0f, field = 0.0f;
        bool stopped = false;
        try {
            fieldx(c.lat, c.lon, yr, field, magref_2001, mem);
        } catch (const Stop&) {
            stopped = true;
        }
        std::fclose(mem);
        const std::string out(buf, len);
        std::free(buf);
        EXPECT_TRUE(stopped) << c.lat << " " << c.lon;
        EXPECT_NE(out.find(std::string(c.what) + " "), std::string::npos) << out;
        EXPECT_NE(out.find("IS IMPOSSIBLE"), std::string::npos) << out;
    }
}

TEST_F(Fieldx, DateModeKeepsTheYearAndClearsOnANewDay) {
    const float day = 1.0f / 365.0f;
    float yr = 2026.5f, f1 = 0.0f, f2 = 0.0f;
    EXPECT_EQ(call(45.3f, 10.6f, yr, f1, magref_date), 4);
    EXPECT_EQ(yr, 2026.5f);                               // not overwritten
    EXPECT_EQ(call(45.8f, 10.2f, yr, f2, magref_date), 0);   // same day, same cell
    yr = 2026.5f + day;
    EXPECT_EQ(call(45.3f, 10.6f, yr, f2, magref_date), 4);   // a new day
    EXPECT_EQ(call(45.3f, 10.6f, yr, f2, magref_date), 0);
    EXPECT_NE(f1, f2);                                     // the field moved with the date
    // A cell change within the day costs what it costs in the default mode.
    EXPECT_EQ(call(46.3f, 10.6f, yr, f2, magref_date), 2);

    // The same place in the default mode is the 2001 field, far from the 2026 one.
    fieldx_reset();
    float yr0 = 2026.5f, f0 = 0.0f;
    call(45.3f, 10.6f, yr0, f0, magref_2001);
    EXPECT_EQ(yr0, 2001.0f);
    EXPECT_GT(std::fabs(f0 - f1), 100.0f);
}

TEST_F(Fieldx, DateModeBeyond2030Stops) {
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* mem = open_memstream(&buf, &len);
    float yr = 2030.5f, field = 0.0f;
    bool stopped = false;
    try {
        fieldx(45.3f, 10.6f, yr, field, magref_date, mem);
    } catch (const Stop& s) {
        stopped = s.status == 1;
    }
    std::fclose(mem);
    const std::string out(buf, len);
    std::free(buf);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(out, "\n $$ STOP - SUBR. GEOMAG\n     YEAR 2030.500 IS NOT WITHIN LIMITS \n\nGEOMAG\n");
}

} // namespace
