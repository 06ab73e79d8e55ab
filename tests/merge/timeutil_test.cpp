/*
 * Checks the time helpers calsec, seccal, cljul, trunc and timerp against fixed tables, plus one
 * round trip between calsec and seccal. calsec turns a year, month, day and clock time into signed
 * 32-bit seconds since 1970, and seccal turns seconds back into a date whose year counts from
 * 1900. The round trip adds 1900 to seccal's year before passing it back to calsec. timerp's
 * output is captured in an in-memory stream so that its exact text can be compared.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records.h"
#include "timeutil.h"

namespace {

struct CalsecCase {
    std::int32_t yr, mo, dy, hr, mi, se;
    std::int32_t want;
};

// The rows pin the year windows: two-digit years 0 to 49 fall in 2000 to 2049, years 50 to 99 fall
// in the 1900s, and 2001 is taken as it stands.
constexpr CalsecCase calsec_cases[] = {
    {70, 1, 1, 0, 0, 0, 0},
    {99, 12, 31, 23, 59, 59, 946684799},
    {0, 3, 1, 0, 0, 0, 951868800},        // 2000 is a leap year
    {2001, 1, 1, 0, 0, 0, 978307200},     // a four-digit year is used as written
    {1, 1, 1, 0, 0, 0, 978307200},        // 00-49 are 2000-2049
    {99, 1, 1, 0, 0, 0, 915148800},
    {69, 12, 31, 23, 59, 59, -1},         // before 1970: the 40-year shift
    {50, 1, 1, 0, 0, 0, -631152000},
    {36, 12, 31, 0, 0, 0, 2114294400},
    {37, 1, 1, 0, 0, 0, records::end_of_time},   // the time of an exhausted series
};

TEST(Calsec, Table) {
    for (const auto& c : calsec_cases) {
        std::int32_t t = 0;
        // calsec writes its result only through the last reference argument; t starts at 0 so that
        // a call which never wrote it can pass only the 1970 row.
        calsec(c.yr, c.mo, c.dy, c.hr, c.mi, c.se, t);
        EXPECT_EQ(t, c.want) << c.yr << "-" << c.mo << "-" << c.dy << " " << c.hr << ":" << c.mi
                             << ":" << c.se;
    }
}

TEST(Calsec, WrapsPast2038As32BitIntegers) {
    std::int32_t t = 0;
    calsec(2040, 1, 1, 0, 0, 0, t);   // 2208988800 does not fit: it wraps
    // The expected value is 2208988800 minus 2^32, which is -2085978496, the two's-complement wrap
    // of the true count.
    EXPECT_EQ(t, static_cast<std::int32_t>(2208988800u));
}

struct SeccalCase {
    std::int32_t t;
    std::int32_t yr, mo, dy, hr, mi, se;
};

// seccal gives the year minus 1900, so 2001 comes back as 101 and 1969 as 69.
constexpr SeccalCase seccal_cases[] = {
    {-1, 69, 12, 31, 23, 59, 59},
    {978307200, 101, 1, 1, 0, 0, 0},
    {0, 70, 1, 1, 0, 0, 0},
    {951868799, 100, 2, 29, 23, 59, 59},
    {931914005, 99, 7, 14, 1, 0, 5},
    {-631152000, 50, 1, 1, 0, 0, 0},
};

TEST(Seccal, Table) {
    for (const auto& c : seccal_cases) {
        std::int32_t yr, mo, dy, hr, mi, se;
        seccal(yr, mo, dy, hr, mi, se, c.t);
        EXPECT_EQ((std::array<std::int32_t, 6>{yr, mo, dy, hr, mi, se}),
                  (std::array<std::int32_t, 6>{c.yr, c.mo, c.dy, c.hr, c.mi, c.se}))
            << "t = " << c.t;
    }
}

TEST(Seccal, InvertsCalsec) {
    // Each step is 86399 * 37 = 3196763 s, which is 37 days less 37 s, so successive samples also
    // move through the time of day. The loop spans roughly 1941 to 2036 in about 940 steps.
    for (std::int32_t t = -900000000; t < 2100000000; t += 86399 * 37) {
        std::int32_t yr, mo, dy, hr, mi, se, back;
        seccal(yr, mo, dy, hr, mi, se, t);
        // Adding 1900 gives a four-digit year, which calsec takes as it stands instead of applying
        // the two-digit window.
        calsec(yr + 1900, mo, dy, hr, mi, se, back);
        ASSERT_EQ(back, t);
    }
}

TEST(Cljul, LeapYearAsPassed) {
    std::int32_t j = 0;
    // The third argument is the year. March 1 is day 61 when that year counts as leap, as year 0
    // does here, and day 60 otherwise.
    cljul(3, 1, 0, j);
    EXPECT_EQ(j, 61);
    cljul(3, 1, 1999, j);
    EXPECT_EQ(j, 60);
    cljul(2, 29, 2000, j);
    EXPECT_EQ(j, 60);
    cljul(12, 31, 1900, j);   // no century rule
    EXPECT_EQ(j, 366);
}

TEST(Trunc, FloorCorrections) {
    struct Case {
        float x, y;
        std::int32_t ix, iy;
    };
    // Each expected output is what must be added to truncation toward zero to reach the floor. It
    // is -1 only for a negative value with a fraction, so -2.5 gives -1, while the whole number
    // -3.0 and -0.0 give 0.
    const Case cases[] = {
        {-2.5f, -0.5f, -1, -1},
        {2.5f, -0.5f, 0, -1},
        {-3.0f, 4.2f, 0, 0},
        {0.0f, -0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        // The outputs start at 9 so that a case trunc never writes cannot pass.
        std::int32_t ix = 9, iy = 9;
        trunc(c.x, c.y, ix, iy);
        EXPECT_EQ(ix, c.ix) << c.x;
        EXPECT_EQ(iy, c.iy) << c.y;
    }
}

// open_memstream grows buf as timerp writes. Only after fclose do buf and len hold the whole text,
// and the caller must free buf.
std::string timerp_text(const char* name, std::int32_t itnew, std::int32_t itold) {
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* f = open_memstream(&buf, &len);
    timerp(name, itnew, itold, f);
    std::fclose(f);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

TEST(Timerp, FourLines) {
    // There are four lines: a heading with the name, the third argument (itold) as yymmdd hhmm:ss
    // with its raw seconds, then the second argument (itnew) the same way, then a blank line.
    EXPECT_EQ(timerp_text("DEP ", 931914005, 931914065),
              "$$ DEP  FILE TIME ERROR\n"
              "   990714 0101:05    931914065\n"
              "   990714 0100:05    931914005\n"
              "\n");
    // From 2000 on the year is shown modulo 100.
    std::int32_t t = 0;
    // Year 1 is 2001 under the two-digit window, so the date field must read 010714.
    calsec(1, 7, 14, 1, 0, 5, t);
    EXPECT_NE(timerp_text("MAG ", t, t).find("   010714 0100:05"), std::string::npos);
}

} // namespace
