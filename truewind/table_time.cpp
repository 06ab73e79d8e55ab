// table_time: checks the date and time tokens of a line and writes its UTC
// time as yyyy-mm-ddThh:mm:ssZ. Unlike the decoder's arithmetic, which reads
// any integer modulo 100 per field, a token out of shape or a day that does
// not exist gives no time at all: the table never shows a made-up date.
#include "table_time.h"

#include "utc.h"

namespace {

// The number of a token of one to six digits, ending at its terminator or,
// when star_ends is set, at a '*' (the checksum suffix follows the line's
// last token); -1 for anything else (no digits, a sign, a blank, more than
// six digits).
long six_digits(const char* token, bool star_ends) {
    long number = 0;
    int digits = 0;
    for (; token[digits] >= '0' && token[digits] <= '9'; ++digits) {
        if (digits == 6) return -1;
        number = number * 10 + (token[digits] - '0');
    }
    const char after = token[digits];
    if (digits == 0 || !(after == '\0' || (star_ends && after == '*'))) return -1;
    return number;
}

char* two(char* p, int value) {
    p[0] = static_cast<char>('0' + value / 10);
    p[1] = static_cast<char>('0' + value % 10);
    return p + 2;
}

} // namespace

bool table_date(const char* token, line_time& t) {
    const long date = six_digits(token, true);
    if (date < 0) return false;
    t.day = static_cast<int>(date / 10000);
    t.month = static_cast<int>(date / 100 % 100);
    const int yy = static_cast<int>(date % 100);
    t.year = yy > 90 ? 1900 + yy : 2000 + yy;
    return records::valid_date(t.year, t.month, t.day);
}

bool table_clock(const char* token, line_time& t) {
    const long time = six_digits(token, true);
    if (time < 0) return false;
    t.hour = static_cast<int>(time / 10000);
    t.minute = static_cast<int>(time / 100 % 100);
    t.second = static_cast<int>(time % 100);
    return t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

void put_iso_time(const line_time& t, char* iso) {
    char* p = two(iso, t.year / 100);
    p = two(p, t.year % 100);
    *p++ = '-';
    p = two(p, t.month);
    *p++ = '-';
    p = two(p, t.day);
    *p++ = 'T';
    p = two(p, t.hour);
    *p++ = ':';
    p = two(p, t.minute);
    *p++ = ':';
    p = two(p, t.second);
    *p = 'Z';
}
