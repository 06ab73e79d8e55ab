// The fast number reading and printing must give exactly what atof and
// printf give: every difference would change a printed line.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "decimal_value.h"
#include "put_fixed.h"

namespace {

// Builds the string from [text, end) as put_fixed returns it, so no terminator is needed; 1200
// bytes hold 1e300 at precision 6, which has 301 integer digits.
std::string fixed_text(double value, int width, int precision) {
    char text[1200];
    char* end = put_fixed(text, text + sizeof text, value, width, precision);
    return std::string(text, end);
}

// "%*.*f" takes width and precision from the arguments; this is the reference text put_fixed must
// equal.
std::string printf_text(double value, int width, int precision) {
    char text[1200];
    std::snprintf(text, sizeof text, "%*.*f", width, precision, value);
    return text;
}

TEST(SorvanePutFixed, MatchesPrintf) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Includes 5e-324 (the smallest subnormal), 4503599627370496.5 (2^52 plus a half),
    // 9007199254740993 (not representable, read as 2^53), and 2^-74 and 2^-75, whose first nonzero
    // decimal lies far beyond precision 6.
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 9.501944444, 12.5, 137.65, 137.75,
        0.125, 0.375, 2.5, 3.5, 0.05, 0.15, 0.25,   // exact and near ties: round half to even
        -0.001, -0.04,                              // rounds to a negative zero
        99999.995, 999.95, 9.9999999, 5.144, 0.5144 * 10.0,
        1e-300, 5e-324, 1e22, -1e22, 4503599627370496.5, 9007199254740993.0, 1.8e19, 1e300,
        std::ldexp(1.0, -74), std::ldexp(1.0, -75),
        inf, -inf, nan, -nan,
    };
    // Width 0 gives no padding; 5 and 9 pad on the left with spaces whenever the text is shorter.
    for (const int precision : {0, 1, 2, 6})
        for (const int width : {0, 5, 9})
            for (const double v : values)
                EXPECT_EQ(fixed_text(v, width, precision), printf_text(v, width, precision))
                    << "value " << v << " width " << width << " precision " << precision;
}

TEST(SorvanePutFixed, MatchesPrintfOnRandomValues) {
    // Fixed seed, so a failing value comes back on every run.
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> wind(-400.0, 400.0);
    int failures = 0;
    // Stops after ten failures, so a systematic mismatch does not flood the log.
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        double v = 0.0;
        switch (i % 3) {
        // Any 64 bits, so NaNs, infinities, subnormals and huge values all occur.
        case 0: v = std::bit_cast<double>(random()); break;   // any bit pattern
        case 1: v = wind(random); break;
        default:   // short binary fractions: exact ties at 1 or 2 decimals
            // An integer in [-1000000, 1000000] divided by 2^k with k in 0..11; e.g. 3/8 = 0.375
            // ends exactly on a 5 and tests round half to even at precision 2, giving 0.38.
            v = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) /
                static_cast<double>(1 << (random() % 12));
        }
        // Groups of three values share a precision: 6 when i/3 is a multiple of 3, otherwise 1 or
        // 2 by the parity of i/3.
        const int precision = (i / 3) % 3 == 0 ? 6 : 1 + (i / 3) % 2;
        const std::string got = fixed_text(v, 5, precision);
        const std::string want = printf_text(v, 5, precision);
        if (got != want) {
            ++failures;
            ADD_FAILURE() << "got \"" << got << "\", printf gives \"" << want << '"';
        }
    }
}

// Equal bit patterns count as the same, so 0.0 and -0.0 differ; two NaNs count as the same when
// their signs agree, whatever their payload bits.
bool same_double(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b));
}

TEST(SorvaneDecimalValue, ReadsAsAtof) {
    // atof reads the longest leading number and gives 0 when there is none, so "12.5abc" is 12.5,
    // while "", "-" and "WS1" are 0; hex forms, inf and nan spellings, overflow, underflow and
    // leading whitespace must all come out the same.
    const char* const tokens[] = {
        "12.5", "-12.5", "0", "-0", "-0.0", ".5", "-.5", "5.", "-", ".", "-.", "",
        "1013.25", "0.1", "0.3", "123456789012345", "1234567890123456", "0.000000000000001",
        "0.0000000000000000000000001", "9007199254740993", "1e5", "1.5e-3", "2E+2", "1e", "1e+",
        "12.5abc", "12.5.3", "1,2", " 12.5", "+12.5", "\t3", "0x1A", "-0x1p3", "0X10", "00x1",
        "inf", "-inf", "nan", "-nan", "infinity", "1e400", "-1e400", "1e-400", "4.9e-324",
        "2.2250738585072011e-308", "WS1", "*4A", "1.7976931348623157e308",
        "0.29999999999999998889776975", "3.0000000000000004440892098500626",
    };
    for (const char* t : tokens) {
        EXPECT_TRUE(same_double(decimal_value(t), std::atof(t)))
            << '"' << t << "\": " << decimal_value(t) << " against " << std::atof(t);
    }
}

TEST(SorvaneDecimalValue, ReadsAsAtofOnRandomDecimals) {
    std::mt19937_64 random(7);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        // Up to 17 digits with the point anywhere, some with leading zeros.
        std::string t = random() % 4 == 0 ? "-" : "";
        // 1 to 17 digits.
        const int digits = 1 + static_cast<int>(random() % 17);
        // Point -1 puts no point; 0 puts a leading one, as in ".5"; digits puts a trailing one, as
        // in "5.".
        const int point = static_cast<int>(random() % (digits + 2)) - 1;   // -1: none
        for (int d = 0; d < digits; ++d) {
            if (d == point) t += '.';
            t += static_cast<char>('0' + random() % 10);
        }
        // The loop never reaches d == digits, so the trailing point is added here.
        if (point == digits) t += '.';
        if (!same_double(decimal_value(t.c_str()), std::atof(t.c_str()))) {
            ++failures;
            ADD_FAILURE() << '"' << t << "\" differs from atof";
        }
    }
}

// The table reads its cells without a terminator: the same bits as strtod on
// the same text, for plain decimals and for what std::to_chars writes.
TEST(SorvaneDecimalNumber, ReadsAsStrtodWithoutTerminator) {
    std::mt19937_64 random(11);
    int failures = 0;
    for (int i = 0; i < 100000 && failures < 10; ++i) {
        std::string t = random() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 20);
        // Point is 0 to digits; the d > 0 guard leaves out a leading point, and point == digits is
        // never reached in the loop, so neither case writes a point here.
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) t += '.';
            t += static_cast<char>('0' + random() % 10);
        }
        // Followed by what stands after a cell in the line, never read.
        const std::string line = t + ",7";
        // decimal_number reads [begin, end) and must stop at end: reading on into ",7" would
        // change the value.
        const double got = decimal_number(line.data(), line.data() + t.size());
        if (!same_double(got, std::strtod(t.c_str(), nullptr))) {
            ++failures;
            ADD_FAILURE() << '"' << t << "\" differs from strtod";
        }
    }
    // Beyond a double's range: an infinity, a subnormal or zero, as strtod reads them.
    const std::string huge = "1" + std::string(400, '0');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const std::string subnormal = "0." + std::string(315, '0') + "123";
    for (const std::string& t : {std::string("1e+05"), std::string("inf"), std::string("-inf"), std::string("nan"),
                                 std::string("-nan"), std::string("2.2250738585072014e-308"), std::string("5e-324"),
                                 huge, "-" + huge, tiny, subnormal}) {
        // A '9' follows each token, so reading one character past the end would change the number,
        // e.g. "1e+05" into "1e+059".
        const std::string line = t + "9";
        EXPECT_TRUE(same_double(decimal_number(line.data(), line.data() + t.size()), std::strtod(t.c_str(), nullptr)))
            << t;
    }
}

} // namespace
