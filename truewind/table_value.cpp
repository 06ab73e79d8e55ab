// table_value: the text of a value token for the table. The decoder reads a
// token as atof does, so "12.5abc" is 12.5 and "abc" is 0; in the table such
// a token is no value at all, since a number made up from a damaged token
// would stand in the archive as if measured.
#include "table_value.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace {

// [-]digits[.digits] up to the terminator; its length, or 0 when it is not.
std::size_t plain_decimal(const char* token) {
    const char* p = token;
    if (*p == '-') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == digits) return 0;
    if (*p == '.') {
        const char* fraction = ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (p == fraction) return 0;
    }
    return *p == '\0' ? static_cast<std::size_t>(p - token) : 0;
}

} // namespace

bool table_value(const char* token, char* scratch, cell_text& cell) {
    if (const std::size_t length = plain_decimal(token); length != 0) {
        cell = {token, length};
        return true;
    }
    // from_chars reads as strtod does, less the leading blanks, '+' and hexadecimal.
    const char* first = token[0] == '+' && token[1] != '-' ? token + 1 : token;
    const char* last = first + std::strlen(first);
    double value = 0.0;
    const auto [stop_at, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || stop_at != last || first == last) return false;
    const auto [end, ec_out] = std::to_chars(scratch, scratch + cell_scratch_size - 1, value);
    if (ec_out != std::errc()) return false;   // cannot happen: 24 characters at most
    *end = '\0';
    cell = {scratch, static_cast<std::size_t>(end - scratch)};
    return true;
}
