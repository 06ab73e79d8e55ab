// Fixed-column text fields, read by one rule set wherever the merge program
// reads columns: command-line numbers, time-series lines, coefficient cards.
// Columns count from 1; a line shorter than a field reads as blanks there;
// blanks inside a numeric field are skipped, so an all-blank field reads 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fixcol {

// The characters of columns col..col+width-1, cut at the end of the line.
std::string_view columns(std::string_view line, int col, int width);

// An optionally signed integer. nullopt means "not a number" (any character
// other than blanks, one leading sign and digits, or a value outside int32):
// the caller stops the run.
std::optional<std::int32_t> int_field(std::string_view line, int col, int width);

// A fixed-point number. Written with a decimal point it is taken as written
// ("5." -> 5.0); without one its last `decimals` digits are the fraction
// ("5" with 4 -> 0.0005, "-5" with 2 -> -0.05). The decimal text is converted
// once, so the float is the one nearest the number written.
std::optional<float> fixed_field(std::string_view line, int col, int width, int decimals);

} // namespace fixcol
