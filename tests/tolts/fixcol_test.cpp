#include <gtest/gtest.h>

#include <optional>

#include "fixcol.h"

namespace {

struct IntCase {
    const char* line;
    int col, width;
    std::optional<std::int32_t> want;
};

const IntCase int_cases[] = {
    {"   42", 1, 5, 42},
    {" 4 2 ", 1, 5, 42},          // blanks inside a field are skipped
    {"     ", 1, 5, 0},           // an all-blank field reads 0
    {"12", 1, 5, 12},             // a short line reads as blanks past its end
    {"", 3, 4, 0},
    {"  -17", 1, 5, -17},
    {"- 17", 1, 4, -17},
    {"990714", 3, 2, 7},          // columns 3-4 of a date
    {"12x45", 1, 5, std::nullopt},
    {"1-2", 1, 3, std::nullopt},  // a sign after a digit is no number
    {"1.5", 1, 3, std::nullopt},  // integers have no decimal point
    {"2147483647", 1, 10, 2147483647},
    {"-2147483648", 1, 11, INT32_MIN},
    {"2147483648", 1, 10, std::nullopt},
    {"99999999999999999999", 1, 20, std::nullopt},
};

TEST(Fixcol, IntField) {
    for (const auto& c : int_cases)
        EXPECT_EQ(fixcol::int_field(c.line, c.col, c.width), c.want)
            << "'" << c.line << "' col " << c.col << " width " << c.width;
}

struct FixedCase {
    const char* line;
    int width, decimals;
    std::optional<float> want;
};

// Exact float comparisons: the text is converted once, to the nearest float.
const FixedCase fixed_cases[] = {
    {"5", 12, 4, 0.0005f},        // no point: the last four digits are decimals
    {"1000", 12, 4, 0.1f},
    {"5.", 12, 4, 5.0f},          // a point is taken as written
    {"5.0", 12, 4, 5.0f},
    {"  -5.00", 6, 2, -5.0f},
    {"-5", 6, 2, -0.05f},
    {"500", 6, 2, 5.0f},
    {"10.50", 6, 2, 10.5f},
    {"-3.50", 6, 2, -3.5f},
    {"", 6, 2, 0.0f},
    {"1 0 0", 6, 2, 1.0f},
    {"abc", 6, 2, std::nullopt},
    {"1.2.3", 6, 2, std::nullopt},
    {"978031.85", 9, 2, 978031.85f},
};

TEST(Fixcol, FixedField) {
    for (const auto& c : fixed_cases)
        EXPECT_EQ(fixcol::fixed_field(c.line, 1, c.width, c.decimals), c.want)
            << "'" << c.line << "' width " << c.width << " decimals " << c.decimals;
}

TEST(Fixcol, FieldIsCutAtItsWidth) {
    // Only columns 6-11 belong to a time-zone hours field.
    EXPECT_EQ(fixcol::fixed_field("#%tz   5.00xyz", 6, 6, 2), 5.0f);
    EXPECT_EQ(fixcol::columns("abc", 2, 5), "bc");
    EXPECT_EQ(fixcol::columns("abc", 4, 5), "");
}

} // namespace
