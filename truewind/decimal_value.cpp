// decimal_value: atof for value tokens, exactly, but fast for the plain
// decimals that transmission lines carry.
//
// A whole token of the form [-]digits[.digits] with at most 15 digits is
// m / 10^k with m < 2^53 and k <= 15, both exactly representable, so one
// division gives the correctly rounded value, the same bits strtod rounds to.
// Any other token starting as a decimal goes through std::from_chars, which
// also rounds correctly and stops where strtod stops. What is left (blanks, '+',
// hexadecimal, inf, nan, values out of range) goes to atof itself.
//
// The quotient path is kept because the whole run gains from it: sorvane over
// a million generated lines (bench/sorvane) took 790 ms of CPU time with
// std::from_chars alone and 675 ms with this path in front of it.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "decimal_value.h"

namespace {

constexpr double powers_of_ten[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The exact quotient path on the text from first up to last, or up to the
// terminator when last is null; false when that is not a short plain decimal.
bool short_decimal(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;           // leading zeros included: a longer token takes the general path
    int point_after = -1;     // digits before the point, -1 without one
    for (; p != last; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (digit <= 9) {
            mantissa = mantissa * 10 + digit;
            ++digits;
        } else if (*p == '.' && point_after < 0) {
            point_after = digits;
        } else {
            break;
        }
    }
    const bool whole = last == nullptr ? *p == '\0' : p == last;
    if (!whole || digits == 0 || digits > 15) return false;
    const int fraction_digits = point_after < 0 ? 0 : digits - point_after;
    const double magnitude = static_cast<double>(mantissa) / powers_of_ten[fraction_digits];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

double decimal_value(const char* token) {
    double value = 0.0;
    if (short_decimal(token, nullptr, value)) return value;
    const char* number = token[0] == '-' ? token + 1 : token;
    const bool decimal = (number[0] >= '0' && number[0] <= '9') || number[0] == '.';
    const bool hexadecimal = number[0] == '0' && (number[1] == 'x' || number[1] == 'X');
    if (decimal && !hexadecimal) {
        const auto [end, ec] = std::from_chars(token, token + std::strlen(token), value);
        if (ec == std::errc()) return value;
        if (ec == std::errc::invalid_argument) return 0.0;   // no digits at all: atof gives 0
    }
    return std::atof(token);
}

double decimal_number(const char* first, const char* last) {
    double value = 0.0;
    if (short_decimal(first, last, value)) return value;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Beyond the range of a double from_chars leaves the value alone, where
    // strtod gives an infinity, a subnormal or zero: take strtod's.
    if (ec == std::errc::result_out_of_range) return std::strtod(std::string(first, last).c_str(), nullptr);
    return value;
}
