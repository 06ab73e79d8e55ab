// Unit tests of pellum's routines: the calendar routines, the calibration file,
// the Gaussian kernels and convolutions, the running median and the TOLTS
// values and layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Read_BGM_Calibration.h"
#include "filters.h"
#include "log_reader.h"
#include "output_walk.h"
#include "pellum.h"
#include "run_program.h"
#include "tolts_layout.h"
#include "tolts_writer.h"
#include "unxtim.h"

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date.
std::int64_t civil_days(std::int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// ------------------------------------------------------------ calendar

struct CaluxsCase {
    int yr, mo, dy, hr, mi, se;
    int want_jd;
    std::int64_t want_ux;
};

constexpr CaluxsCase caluxs_cases[] = {
    {96, 9, 7, 12, 0, 0, 251, 842097600},          // 1996-09-07 12:00:00
    {1996, 9, 7, 12, 0, 0, 251, 842097600},        // a four-digit year is taken as it stands
    {70, 1, 1, 0, 0, 0, 1, 0},
    {69, 12, 31, 23, 59, 59, 365, -1},             // before 1970: the 40-year shift
    {30, 1, 1, 0, 0, 0, 1, -1262304000},
    {100, 3, 1, 0, 0, 0, 61, 951868800},           // 2000 is a leap year
    {0, 3, 1, 0, 0, 0, 61, INT32_MIN},             // 1900: a leap day Gregorian lacks; held at the 32-bit end
    {0, 1, 1, 0, 0, 0, 1, INT32_MIN},              // 1900-01-01 is -2208988800, beyond 32 bits
    {138, 1, 19, 3, 14, 7, 19, 2147483647},        // the latest time that fits
    {138, 1, 19, 3, 14, 8, 19, 2147483647},        // one second on is held there, never wrapped
    {96, 9, 7, 25, 90, 0, 251, 842054400 + 25 * 3600 + 90 * 60},   // hours and minutes past their range add up
};

TEST(PellumCalendar, CaluxsGivesDayOfYearAndUnixTime) {
    for (const auto& c : caluxs_cases) {
        int yr = c.yr, jd = -7, mo = c.mo, dy = c.dy, hr = c.hr, mi = c.mi, se = c.se, ux = 0;
        caluxs_(&yr, &jd, &mo, &dy, &hr, &mi, &se, &ux);
        EXPECT_EQ(jd, c.want_jd) << c.yr << "-" << c.mo << "-" << c.dy;
        EXPECT_EQ(ux, c.want_ux) << c.yr << "-" << c.mo << "-" << c.dy << " " << c.hr << ":" << c.mi;
        EXPECT_EQ(yr, c.yr);   // the year argument is left as it was
    }
}

TEST(PellumCalendar, TuxsecAndJuluxsAndUxscal) {
    int jd = 1, hr = 0, mi = 0, se = 0;
    EXPECT_EQ(tuxsec(1970, &jd, &hr, &mi, &se), 0);
    jd = 365, hr = 23, mi = 59, se = 59;
    EXPECT_EQ(tuxsec(1969, &jd, &hr, &mi, &se), -1);

    int yr = 93, mo = 0, dy = 0, ux = 0;
    jd = 250, hr = 0, mi = 0, se = 0;
    juluxs_(&yr, &jd, &mo, &dy, &hr, &mi, &se, &ux);
    EXPECT_EQ(ux, 747360000);
    EXPECT_EQ(mo, 9);
    EXPECT_EQ(dy, 7);

    struct SplitCase {
        int ux;
        int yr, jd, mo, dy, hr, mi, se;
    };
    const SplitCase split_cases[] = {
        {-1, 69, 365, 12, 31, 23, 59, 59},            // negative times split through the shift
        {0, 70, 1, 1, 1, 0, 0, 0},
        {842097600, 96, 251, 9, 7, 12, 0, 0},
        {951868800, 100, 61, 3, 1, 0, 0, 0},          // years since 1900
        {2147483647, 138, 19, 1, 19, 3, 14, 7},
    };
    for (const auto& c : split_cases) {
        int u = c.ux, y = 0, j = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
        uxscal_(&y, &j, &m, &d, &h, &n, &s, &u);
        EXPECT_EQ((std::vector<int>{y, j, m, d, h, n, s}),
                  (std::vector<int>{c.yr, c.jd, c.mo, c.dy, c.hr, c.mi, c.se}))
            << "uxscal_ of " << c.ux;
    }
}

TEST(PellumCalendar, AgreesWithGregorianFrom1929To2037) {
    const int month_days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int failures = 0;
    for (int y = 1929; y <= 2037 && failures < 5; ++y) {
        int day_of_year = 0;
        for (int m = 1; m <= 12; ++m) {
            const int len = month_days[m] + (m == 2 && is_leap(y) ? 1 : 0);
            for (int d = 1; d <= len; ++d) {
                ++day_of_year;
                int yr = y - 1900, jd = 0, mo = m, dy = d, hr = 12, mi = 0, se = 0, ux = 0;
                caluxs_(&yr, &jd, &mo, &dy, &hr, &mi, &se, &ux);
                const std::int64_t want = civil_days(y, m, d) * 86400 + 12 * 3600;
                int sy = 0, sj = 0, sm = 0, sd = 0, sh = 0, sn = 0, ss = 0;
                uxscal_(&sy, &sj, &sm, &sd, &sh, &sn, &ss, &ux);
                if (jd != day_of_year || ux != want || sy != y - 1900 || sj != day_of_year ||
                    sm != m || sd != d || sh != 12) {
                    ADD_FAILURE() << y << "-" << m << "-" << d << ": jd " << jd << " ux " << ux
                                  << " want " << want << " split " << sy << " " << sj << " " << sm
                                  << " " << sd;
                    ++failures;
                }
            }
        }
    }
}

// ------------------------------------------------------------ calibration

struct CalibrationCase {
    const char* text;   // nullptr: no file at all
    double scale, offset;
    int status;
};

const CalibrationCase calibration_cases[] = {
    {nullptr, 5.0, 856000.0, 1},
    {"# BGM-3 #228 calibrations\n# scale offset\n", 5.0, 856000.0, 0},   // comments only
    {"4.2 850000\n4.3 851000\n", 4.3, 851000.0, 0},                      // the last line counts
    {"4.2 850000\n4.30000000\n", 4.3, 850000.0, 0},                     // one number: scale only
    {"4.2 850000\n4.3 851\n", 4.2, 850000.0, 0},                        // under 10 characters: skipped
    {"4.2 850000\nscale offset\n", 4.2, 850000.0, 0},                   // no number replaces nothing
    // A comment longer than a line's 79 characters stays a comment: its tail
    // must not be read as a calibration line.
    {"4.2 850000\n# 3456789012345678901234567890123456789012345678901234567890123456789012345678"
     "9 9.9 999999.0\n",
     4.2, 850000.0, 0},
    {"4.2 850000", 4.2, 850000.0, 0},                                   // no final newline
};

TEST(PellumCalibration, ReadsTheLastUsableLine) {
    for (const auto& c : calibration_cases) {
        TempDir dir;
        const std::string path =
            c.text != nullptr ? dir.write("BGM3_calibrations", c.text) : dir.file("missing");
        ASSERT_EQ(setenv("PELLUM_CALIBRATION", path.c_str(), 1), 0);
        EXPECT_STREQ(calibration_path(), path.c_str());
        double scale = -1.0, offset = -1.0;
        const int status = Read_BGM_Calibration(&scale, &offset);
        EXPECT_EQ(status, c.status) << (c.text ? c.text : "(missing)");
        EXPECT_EQ(scale, c.scale) << (c.text ? c.text : "(missing)");
        EXPECT_EQ(offset, c.offset) << (c.text ? c.text : "(missing)");
    }
    unsetenv("PELLUM_CALIBRATION");
    EXPECT_STREQ(calibration_path(), "/HOLMAR/files/GRAVTIE.DATA/BGM3_calibrations");
}

// ------------------------------------------------------------ log fields

TEST(PellumFields, ReadAsAtofReadsThemBitForBit) {
    const char* tokens[] = {
        "0", "-0", "+7", "842097600", "2147483647", "-2147483648", "123.456", "24800.04",
        "0.1", ".5", "-.5", "5.", "999", "1e3", "0x1A", "12abc", "5.5.5", "", "-", ".", "nan",
        "inf", "-999.0", "123456789012345", "1234567890123456",   // 16 digits: the slow way
        "0.0000000000000000000001", "0.00000000000000000000001", "000000000000000000000042.5",
        "1e400", "9007199254740993", "3.141592653589793",
        // What from_chars leaves to strtod, or reads its own way: signs, hex,
        // exponents cut short, nan and inf spelt every way, values beyond a
        // double at both ends, subnormals, halfway cases and long mantissas.
        "+0", "+.5", "+1e3", "0X1p4", "0x", "1e", "1e+", "1E-2", "-1e-400", "1e-400",
        "4.9406564584124654e-324", "2.2250738585072011e-308", "2.2250738585072014e-308",
        "1.7976931348623157e308", "1.7976931348623159e308", "-nan", "NaN", "nan(123)", "-inf",
        "Infinity", "infinity", "INFx", "9007199254740993.0000000001",
        "0.1000000000000000055511151231257827021181583404541015625",
        "123456789012345678901234567890", "00000000000000000000000000000000000001e-1",
        "2.5e1x", "24800.04\x01"};
    for (const char* t : tokens) {
        bool is_number = false;
        const double got = read_field(t, &is_number);
        char* end = nullptr;
        const double want = std::strtod(t, &end);
        EXPECT_EQ(is_number, end != t) << t;
        if (std::isnan(want)) {
            // The sign shows in a message: "nan" and "-nan" are different text.
            EXPECT_TRUE(std::isnan(got)) << t;
            EXPECT_EQ(std::signbit(got), std::signbit(want)) << t;
        } else {
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << " " << got << " " << want;
        }
    }
    // Decimals as a logger writes them, with every number of places.
    std::mt19937_64 rng(3);
    char buf[64];
    for (int k = 0; k < 200000; ++k) {
        const int places = static_cast<int>(rng() % 12);
        const double x = static_cast<double>(rng() % 100000000000ULL) / 1000.0 - 5.0e7;
        std::snprintf(buf, sizeof buf, "%.*f", places, x);
        bool is_number = false;
        const double got = read_field(buf, &is_number);
        const double want = std::atof(buf);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << buf;
    }
}

// ------------------------------------------------------------ kernels and convolution

TEST(PellumKernel, HalfWidthsAndShape) {
    struct Case {
        int sd, half_width;
        const char* last;   // the weight below 0.001 that ended the kernel, as verbose prints it
    };
    const Case cases[] = {{99, 261, "0.000958"}, {20, 53, "0.000892"}, {1, 3, "0.000123"},
                          {951, 2500, nullptr}};   // the widest that fits the store
    static double w[NKERNEL];
    for (const auto& c : cases) {
        double last = 0.0;
        const int hw = make_kernel(w, c.sd, 0.001, &last);
        EXPECT_EQ(hw, c.half_width) << "sd " << c.sd;
        if (c.last != nullptr) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%lf", last);
            EXPECT_STREQ(buf, c.last) << "sd " << c.sd;
        }
        EXPECT_LT(last, 0.001);
        EXPECT_EQ(w[hw - 1], 1.0) << "sd " << c.sd;
        const double ss = static_cast<double>(c.sd) * c.sd;
        for (int j = 0; j < 2 * hw - 1; ++j) {
            const double d = j - (hw - 1);
            ASSERT_EQ(w[j], std::exp(-(d * d) / ss)) << "sd " << c.sd << " entry " << j;
            ASSERT_EQ(w[j], w[2 * hw - 2 - j]);
            ASSERT_GE(w[j], 0.001);
        }
    }
}

TEST(PellumConvolve, WeightedMeanSkipsVoids) {
    const double weights[] = {1.0, 2.0, 4.0, 2.0, 1.0};
    const double plain[] = {10.0, 20.0, 30.0, 40.0, 50.0};
    EXPECT_EQ(convolve(plain, weights, 5, -999.0), (10.0 + 40.0 + 120.0 + 80.0 + 50.0) / 10.0);
    const double with_void[] = {10.0, -999.0, 30.0, 40.0, -999.0};
    EXPECT_EQ(convolve(with_void, weights, 5, -999.0), (10.0 + 120.0 + 80.0) / 7.0);
    const double all_void[] = {-999.0, -999.0};
    EXPECT_TRUE(std::isnan(convolve(all_void, weights, 2, -999.0)));
}

// The antialias pass written out directly: each value's mean over the kernel
// cut at the series' ends; a void centre stays void.
std::vector<double> difflength_reference(const std::vector<double>& a, const double* w, int m) {
    const int n = static_cast<int>(a.size());
    const int h = m / 2;
    std::vector<double> r(a.size());
    for (int i = 0; i < n; ++i) {
        if (a[i] == -999.0) {
            r[i] = -999.0;
            continue;
        }
        double sum = 0.0, wsum = 0.0;
        for (int j = 0; j < m; ++j) {
            const int k = i - h + j;
            if (k < 0 || k > n - 1) continue;
            sum += a[k] * w[m - 1 - j];
            wsum += w[m - 1 - j];
        }
        r[i] = sum / wsum;
    }
    return r;
}

TEST(PellumConvolve, DifflengthMatchesTheDirectSumsBitForBit) {
    static double w[NKERNEL];
    double last = 0.0;
    const int hw = make_kernel(w, 20, 0.001, &last);
    const int m = 2 * hw - 1;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(24000.0, 25000.0);
    for (int n : {0, 1, 2, 50, 104, 105, 106, 107, 108, 109, 110, 400, 1001}) {
        std::vector<double> a(static_cast<std::size_t>(n));
        for (auto& x : a) x = u(rng);
        if (n > 300) {
            a[150] = -999.0;   // a void centre, and a void inside its neighbours' windows
            a[151] = -999.0;
            a[n - 3] = -999.0;
        }
        const std::vector<double> want = difflength_reference(a, w, m);
        std::vector<double> got = a;
        convolve_difflength(got.data(), w, n, m, -999.0);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)])
                << "n " << n << " i " << i;
    }
}

// ------------------------------------------------------------ median

TEST(PellumMedian, WorkedExamples) {
    struct Case {
        std::vector<double> in;
        int width;
        std::vector<double> want;
    };
    const Case cases[] = {
        {{1, 9, 2, 8, 3}, 3, {9, 2, 8, 3, 8}},          // cut windows at both ends take the upper value
        {{10, -999, 12}, 3, {10, 10, 12}},              // a void is sorted as a number
        {{1, 9, 2, 8, 3}, 1, {1, 9, 2, 8, 3}},          // width 1: unchanged
        {{1, 9, 2, 8, 3}, 100, {1, 9, 2, 8, 3}},        // width above 99: unchanged
        {{5, 1, 4, 2, 3, 7, 6}, 4, {4, 4, 3, 3, 4, 6, 6}},
        {{5, 1, 4, 2, 3, 7, 6}, 5, {4, 4, 3, 3, 4, 6, 6}},   // width 4 uses five values, as width 5
        {{-999, -999, 3, 4, 5}, 3, {-999, -999, 3, 4, 5}},   // voids reaching the middle stay void
        {{}, 5, {}},
        {{42}, 99, {42}},
    };
    for (const auto& c : cases) {
        std::vector<double> d = c.in;
        median_sub(d.data(), static_cast<int>(d.size()), c.width);
        EXPECT_EQ(d, c.want) << "width " << c.width;
    }
}

TEST(PellumMedian, SmallSortIsAStableAscendingSort) {
    double a[] = {3.0, -0.0, 1.0, 0.0, -999.0, 1.0};
    small_sort(a, 6);
    const double want[] = {-999.0, -0.0, 0.0, 1.0, 1.0, 3.0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a[i], want[i]);
    EXPECT_TRUE(std::signbit(a[1]));   // equal values are never exchanged
    EXPECT_FALSE(std::signbit(a[2]));
}

// The defining computation: sort each window from scratch and take its middle.
std::vector<double> median_by_sorting(const std::vector<double>& in, int width) {
    const int n = static_cast<int>(in.size());
    const int h = width / 2;
    std::vector<double> out(in.size());
    double window[NMEDIAN];
    for (int i = 0; i < n; ++i) {
        const int lo = i - h > 0 ? i - h : 0;
        const int hi = i + h + 1 < n ? i + h + 1 : n;
        const int c = hi - lo;
        for (int k = 0; k < c; ++k) window[k] = in[static_cast<std::size_t>(lo + k)];
        small_sort(window, c);
        out[static_cast<std::size_t>(i)] = window[c / 2];
    }
    return out;
}

TEST(PellumMedian, RunningMedianEqualsSortedWindowsBitForBit) {
    std::mt19937 rng(11);
    // Few distinct values, so that ties (and 0.0 against -0.0) decide medians.
    const double values[] = {0.0, -0.0, 1.5, -999.0, 24800.0, 24800.25, 3.0, -0.0, 7.0};
    std::uniform_int_distribution<int> pick(0, 8);
    std::uniform_real_distribution<double> wide(24000.0, 26000.0);
    int failures = 0;
    for (int width = 2; width <= NMEDIAN && failures < 5; ++width) {
        for (int n : {1, 2, 3, width - 1, width, width + 1, 2 * width + 3, 400}) {
            if (n < 1) continue;
            std::vector<double> in(static_cast<std::size_t>(n));
            for (auto& x : in) x = (n == 400 && width % 2 == 1) ? wide(rng) : values[pick(rng)];
            const std::vector<double> want = median_by_sorting(in, width);
            std::vector<double> got = in;
            median_sub(got.data(), n, width);
            if (std::memcmp(got.data(), want.data(), sizeof(double) * in.size()) != 0) {
                ADD_FAILURE() << "width " << width << " n " << n;
                ++failures;
            }
        }
    }
}

TEST(PellumMedian, NotANumberStillFollowsTheSortedWindows) {
    const std::vector<double> in = {5.0, NAN, 1.0, 4.0, 2.0, NAN, 3.0, 9.0, 0.5};
    for (int width : {3, 4, 5, 9}) {
        const std::vector<double> want = median_by_sorting(in, width);
        std::vector<double> got = in;
        median_sub(got.data(), static_cast<int>(in.size()), width);
        EXPECT_EQ(std::memcmp(got.data(), want.data(), sizeof(double) * in.size()), 0)
            << "width " << width;
    }
}

TEST(PellumMedian, ServesAFullTable) {
    // A day of one-second data and more: the whole table is filtered.
    static double data[NDIMROW - 1];
    const int n = NDIMROW - 1;
    for (int i = 0; i < n; ++i) data[i] = static_cast<double>((i * 7919LL) % 1009);
    data[n - 2] = 1.0e9;   // a spike near the very end is still knocked out
    const std::vector<double> want = median_by_sorting(std::vector<double>(data, data + n), 7);
    median_sub(data, n, 7);
    EXPECT_EQ(std::memcmp(data, want.data(), sizeof(double) * static_cast<std::size_t>(n)), 0);
    EXPECT_LT(data[n - 2], 1.0e9);
}

// ------------------------------------------------------------ TOLTS values and layout

TEST(PellumTolts, ValuesAreTenthsOfMgalLessTheBias) {
    struct Case {
        double scale, filtered;
        int want;
    };
    const Case cases[] = {
        {5.0, 24800.0, 40000},
        {5.0, 24800.04, 40002},    // 1240002.0 tenths
        {5.0, 23999.98, 0},        // 1199999.0: -0.5 truncates toward zero
        {5.0, 23999.96, -1},       // 1199998.0: -1.5 -> -1
        {4.3, 24800.0, -133599},   // the zero offset does not enter the value
        {5.0, 1.0e300, INT32_MAX}, // held at the end of an int
    };
    for (const auto& c : cases)
        EXPECT_EQ(tolts_value(c.scale, c.filtered), c.want) << c.scale << " * " << c.filtered;
}

// Captures what a writer routine prints.
class Capture {
public:
    Capture() : f_(std::tmpfile()) {}
    ~Capture() { std::fclose(f_); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::FILE* file() const { return f_; }
    std::string text() const {
        std::fflush(f_);
        std::rewind(f_);
        std::string s;
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f_)) > 0) s.append(buf, got);
        return s;
    }

private:
    std::FILE* f_;
};

TEST(PellumToltsWriter, DefaultHeaderColumns) {
    Capture c;
    tolts::write_default_gravity_header(c.file(), 5.0, 856000.0);
    EXPECT_EQ(c.text(),
              "### grav.tolts.<date> file produced by pellum\n"
              "# BGM-3 meter serial #228 Scale factor 5.000000 mgal/count\n"
              "# BGM-3 zero meter reading: Begin date: 960907 Begin reading: 856000.00 mgal\n"
              "# BGM-3 zero meter reading:   End date: 961021   End reading: 856000.00 mgal\n"
              "# field formula type: 1967 GRS\n"
              "# data bias: stored values = measured gravity in mgal*10 - 1200000\n");
    // The reader finds its fields by column.
    const std::string text = c.text();
    std::vector<std::string> lines;
    for (std::size_t p = 0, q; (q = text.find('\n', p)) != std::string::npos; p = q + 1)
        lines.push_back(text.substr(p, q - p));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].substr(tolts::meter_col - 1, 5), tolts::meter_tag);
    EXPECT_EQ(lines[2].substr(tolts::zero_date_col - 1, 6), "960907");
    EXPECT_EQ(lines[3].substr(tolts::zero_date_col - 1, 6), "961021");
    EXPECT_EQ(lines[2].substr(tolts::zero_reading_col - 1, tolts::zero_reading_width), "856000.00");
    EXPECT_EQ(lines[3].substr(tolts::zero_reading_col - 1, tolts::zero_reading_width), "856000.00");
    EXPECT_EQ(lines[4].substr(tolts::formula_col - 1, tolts::formula_width), "1967");
}

TEST(PellumToltsWriter, LinesBreakAtSixValuesAndAtEachNewDayOrYear) {
    struct Value {
        int iyr, ijd, imon, iday, ihr, imin, value;
    };
    const Value values[] = {
        {96, 251, 9, 7, 23, 52, 40000}, {96, 251, 9, 7, 23, 53, 123456},   // 123456 spills into the seconds
        {96, 251, 9, 7, 23, 54, -123},  {96, 251, 9, 7, 23, 55, 0},
        {96, 251, 9, 7, 23, 56, 99999}, {96, 251, 9, 7, 23, 57, 1},
        {96, 251, 9, 7, 23, 58, 7},                                          // seventh: a new line
        {96, 252, 9, 8, 0, 0, 8},                                            // a new day
        {96, 366, 12, 31, 23, 59, 9},
        {97, 1, 1, 1, 0, 0, 10},                                             // a new year, smaller day
        {100, 2, 1, 2, 0, 1, 11},                                            // year 2000 tags as 00
    };
    Capture c;
    tolts::gravity_line_state state;
    for (const auto& v : values)
        tolts::write_gravity_value(c.file(), state, v.iyr, v.ijd, v.imon, v.iday, v.ihr, v.imin,
                                   v.value);
    tolts::write_end_marker(c.file());
    const std::string want =
        "960907g23520040000 23530123456 2354-000123 23550000000 23560099999 23570000001 \n"
        "960907g23580000007 \n"
        "960908g00000000008 \n"
        "961231g23590000009 \n"
        "970101g00000000010 \n"
        "000102g00010000011 \n"
        "## end of tolts file.\n";
    EXPECT_EQ(c.text(), want);
    EXPECT_EQ(want.find('\n'), static_cast<std::size_t>(tolts::line_width));   // a full line is 79 characters
}

TEST(PellumToltsWriter, EndMarkerAfterNoValue) {
    Capture c;
    tolts::write_end_marker(c.file());
    EXPECT_EQ(c.text(), "\n## end of tolts file.\n");
}

// ------------------------------------------------------------ exit statuses

// The statuses as scripts see them, which the manual and the callers rely on.
TEST(PellumStatus, NamedStatusesAreTheDocumentedOnes) {
    EXPECT_EQ(seen_status(status_done), 0);
    EXPECT_EQ(seen_status(status_io_error), 1);
    EXPECT_EQ(seen_status(status_usage), 255);
    EXPECT_EQ(seen_status(status_narrow_kernel), 255);
    EXPECT_EQ(seen_status(status_table_full), 254);
    EXPECT_EQ(seen_status(status_bad_time), 247);
}

} // namespace
