// A value token as the table writes it.
#pragma once

#include <cstddef>

struct cell_text {
    const char* text;
    std::size_t length;
};

// Room for the text of any double written shortest ("-2.2250738585072014e-308"
// is the longest) and a terminator.
constexpr std::size_t cell_scratch_size = 32;

// A plain decimal ([-]digits[.digits]) is written as it arrived, so no digit
// the line carried is lost and its resolution shows; the cell points into the
// token. Another token that is a number in full as a C library would read it
// (a leading '+', ".5", "5.", an exponent, inf, nan) is written as the
// shortest text that reads back to the same double, in scratch (terminated).
// Anything else (no digits, text after the number, blanks, hexadecimal, a
// value beyond the range of a double) is no number: false.
bool table_value(const char* token, char* scratch, cell_text& cell);
