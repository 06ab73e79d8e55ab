// test_checksum: the NMEA 0183 sentence checksum of a transmission line, the
// exclusive-or of every character between '$' and '*', written after the '*'
// as two hexadecimal digits (accepted in either case).
//
// Exclusive-or is taken eight characters at a time and the eight bytes of
// the word folded at the end: the same 8-bit sum, in fewer steps.
#include <cctype>
#include <cstdint>
#include <cstring>

#include "metran.h"

namespace {

unsigned char xor_of(const char* first, const char* last) {
    std::uint64_t words = 0;
    for (; last - first >= 8; first += 8) {
        std::uint64_t w;
        std::memcpy(&w, first, sizeof w);
        words ^= w;
    }
    unsigned sum = 0;
    for (; first != last; ++first) sum ^= static_cast<unsigned char>(*first);
    for (int shift = 0; shift < 64; shift += 8) sum ^= static_cast<unsigned>(words >> shift) & 0xFFu;
    return static_cast<unsigned char>(sum);
}

} // namespace

int test_checksum(const char* line, std::FILE* out) {
    static const char hex_digits[] = "0123456789ABCDEF";
    if (line[0] != '$') {
        std::fputs("Not correct format\n", out);
        return -1;
    }
    const char* star = std::strchr(line + 1, '*');
    if (star == nullptr) return 0;   // the line ends before a '*'
    const unsigned char sum = xor_of(line + 1, star);
    // Each digit is compared before the next is looked at, so a line that
    // ends after the '*' is never read past its terminator.
    if (std::toupper(static_cast<unsigned char>(star[1])) != hex_digits[sum >> 4]) return -1;
    if (std::toupper(static_cast<unsigned char>(star[2])) != hex_digits[sum & 0x0F]) return -1;
    return 1;
}
