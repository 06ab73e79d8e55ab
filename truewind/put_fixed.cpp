// put_fixed: the text printf gives for "%<width>.<precision>f", right-aligned
// with blanks, without parsing a format on every call.
//
// A finite double is m * 2^e exactly (m < 2^53). For the magnitudes printed
// here (e < 0, so |value| < 2^53) the value times 10^precision is
// m * 10^precision / 2^-e: the numerator fits in 128 bits, the quotient is
// the digits and the remainder decides the last one, rounding to nearest with
// ties to even on the exact binary value, as glibc's printf does in the
// default rounding mode. Anything else (integers of 2^53 and above, more than
// 19 digits, inf, nan) goes through std::to_chars, which follows the same
// rounding and spelling.
//
// std::to_chars alone would give the same text; this path is kept because
// the whole run gains from it: sorvane over a million generated lines
// (bench/sorvane), seven fields a line, took 930 ms of CPU time with
// std::to_chars alone and 675 ms with this path in front of it.
#include <bit>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "put_fixed.h"

namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t powers_of_ten[18] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
};

// Fixed notation of value at text; the length, or -1 when the exact path
// does not apply.
int exact_fixed(char* text, double value, int precision) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) return -1;                       // inf, nan
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int shift = biased == 0 ? 1074 : 1075 - biased;   // value = mantissa / 2^shift
    if (shift <= 0) return -1;                            // |value| >= 2^52: whole numbers

    std::uint64_t digits = 0;
    if (shift < 128) {
        const u128 scaled = static_cast<u128>(mantissa) * powers_of_ten[precision];
        u128 quotient = scaled >> shift;
        const u128 remainder = scaled & ((u128{1} << shift) - 1);
        const u128 half = u128{1} << (shift - 1);
        if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
        if ((quotient >> 64) != 0 || quotient >= 10000000000000000000ULL) return -1;
        digits = static_cast<std::uint64_t>(quotient);
    }
    // Below 2^-74 the value rounds to zero at any precision used here.

    char reversed[24];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    while (count < precision + 1) reversed[count++] = '0';   // at least "0." before the fraction

    int length = 0;
    if (negative) text[length++] = '-';
    for (int i = count - 1; i >= 0; --i) {
        text[length++] = reversed[i];
        if (i == precision && precision > 0) text[length++] = '.';
    }
    return length;
}

} // namespace

char* put_fixed(char* p, char* end, double value, int width, int precision) {
    assert(width >= 0 && precision >= 0 && precision <= 17);
    char text[400];   // sign, 309 integer digits, point and fraction
    int length = exact_fixed(text, value, precision);
    if (length < 0) {
        const auto [stop, ec] = std::to_chars(text, text + sizeof text, value,
                                              std::chars_format::fixed, precision);
        assert(ec == std::errc());
        length = static_cast<int>(stop - text);
    }
    const int pad = length < width ? width - length : 0;
    assert(end - p >= pad + length);
    std::memset(p, ' ', static_cast<std::size_t>(pad));
    std::memcpy(p + pad, text, static_cast<std::size_t>(length));
    return p + pad + length;
}
