// test_checksum: the NMEA 0183 sentence checksum of a transmission line, the
// exclusive-or of every character between '$' and '*', written after the '*'
// as two hexadecimal digits (accepted in either case).
#include <cctype>

#include "metran.h"

int test_checksum(const char* line, std::FILE* out) {
    static const char hex_digits[] = "0123456789ABCDEF";
    if (line[0] != '$') {
        std::fputs("Not correct format\n", out);
        return -1;
    }
    unsigned char sum = 0;
    const char* p = line + 1;
    for (; *p != '*'; ++p) {
        if (*p == '\0') return 0;
        sum = static_cast<unsigned char>(sum ^ static_cast<unsigned char>(*p));
    }
    // Each digit is compared before the next is looked at, so a line that
    // ends after the '*' is never read past its terminator.
    ++p;
    if (std::toupper(static_cast<unsigned char>(*p)) != hex_digits[sum >> 4]) return -1;
    ++p;
    if (std::toupper(static_cast<unsigned char>(*p)) != hex_digits[sum & 0x0F]) return -1;
    return 1;
}
