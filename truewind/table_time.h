// The UTC time of a transmission line for the table, from the line's own date
// and time tokens, in ISO 8601.
#pragma once

struct line_time {
    int year, month, day;
    int hour, minute, second;
};

// The date token ddmmyy: at most six digits (leading zeros may be left out)
// and nothing else but the checksum suffix ("*hh") when it is the line's
// last token. Two-digit years 91-99 are 1991-1999, 00-90 are
// 2000-2090, as in the decoder. False unless the day exists in its month.
bool table_date(const char* token, line_time& t);

// The time token hhmmss: at most six digits, nothing else but the checksum
// suffix ("*hh") when it is the line's last token. False unless the time of
// day lies within 00:00:00-23:59:59.
bool table_clock(const char* token, line_time& t);

// "yyyy-mm-ddThh:mm:ssZ": 20 characters at iso, no terminator.
void put_iso_time(const line_time& t, char* iso);
