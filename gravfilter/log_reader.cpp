// log_reader: the BGM-3 gravity meter log, read from standard input into the
// sample table.
//
// Reads lines of "unix-seconds milliseconds counts" (white space between, at
// most 499 characters a line and 79 a field); writes the table's times and
// counts and the reader's messages on standard error. Each reading goes onto
// a whole second: past 500 ms it takes the next second unless that opens a
// gap, and a second already taken moves it one on. A jump of more than two
// days (172800 s) repeats the last reading one second on. Counts outside the
// plausible range, already turned from mgal into counts by the calibration,
// become void_val; they keep their place so the grid stays dense.
#include "log_reader.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// Lines read at most, whatever the window.
constexpr int max_lines = 4000000;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Splits a log line at white space into at most three fields of at most 79
// characters; the rest of a longer field is dropped, never read as a field.
void split_fields(const char* line, char fields[3][80]) {
    const char* p = line;
    for (int f = 0; f < 3; ++f) {
        while (is_blank(*p)) ++p;
        if (*p == '\0') return;
        int k = 0;
        while (*p != '\0' && !is_blank(*p)) {
            if (k < 79) fields[f][k++] = *p;
            ++p;
        }
        fields[f][k] = '\0';
    }
}

} // namespace

double read_field(const char* token, bool* is_number) {
    // from_chars rounds correctly, as strtod does, and is much the quicker on
    // a logger's plain decimals: on 399,999 lines (bench/pellum/compare.py)
    // pellum -U takes 0.049 s of processor time with it and 0.079 s with
    // strtod alone, -U -F99 -A 0.079 s and 0.110 s (a hand-written decimal
    // reader gained nothing over it: 0.053 s and 0.084 s). What from_chars
    // leaves (a sign of +, hex, a number with text after it, nan and inf,
    // values beyond a double) goes to strtod, which reads it as atof would.
    const char* const last = token + std::strlen(token);
    double v = 0.0;
    const std::from_chars_result got = std::from_chars(token, last, v);
    if (got.ec == std::errc() && got.ptr == last && std::isfinite(v)) {
        *is_number = true;
        return v;
    }
    char* end = nullptr;
    v = std::strtod(token, &end);
    *is_number = end != token;
    return v;
}

int getline(char* buffer, int size) {
    assert(size >= 2);
    // Cleared first so the newline can be found even behind a stray NUL byte.
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    if (std::fgets(buffer, size, stdin) == nullptr) return 0;
    const void* nl = std::memchr(buffer, '\n', static_cast<std::size_t>(size - 1));
    if (nl != nullptr) return static_cast<int>(static_cast<const char*>(nl) - buffer) + 1;
    // No newline: the end of input, or a line longer than the buffer, whose
    // tail is dropped so it never comes back as lines of its own.
    int c;
    while ((c = std::getc(stdin)) != EOF && c != '\n') {
    }
    const int len = static_cast<int>(std::strlen(buffer));
    return len > 0 ? len : 1;   // a line that begins with a NUL byte is still a line
}

int read_log(run_settings& s, grav_sample* table) {
    static char buffer[500];
    char fields[3][80];
    double v0old = void_val;
    double vmsold = 0.0;     // a copy made before any accepted line takes 0 ms
    double v1old = void_val; // ... and no counts
    bool first_line = true;
    int npts = 0;
    for (int i = 0; i < max_lines; ++i) {
        fields[0][0] = fields[1][0] = fields[2][0] = '\0';
        if (getline(buffer, 500) <= 0) break;
        split_fields(buffer, fields);
        if (s.verbose && i % 5000 == 0)
            std::fprintf(stderr, "%s: reading file record %d\n", s.progname, i);

        // A line without a usable time (blank, not a number, nan/inf, beyond
        // 32-bit seconds) is passed over and changes no read state.
        bool is_number = false;
        const double t = read_field(fields[0], &is_number);
        if (!is_number || !std::isfinite(t) || t < -2147483648.0 || t > 2147483647.0) continue;
        double v0 = t;
        double vms = read_field(fields[1], &is_number);   // as atof: no number reads 0
        double v1 = read_field(fields[2], &is_number);

        if (first_line) {
            first_line = false;
            if (s.jday_given) day_window(s, v0);
        }

        // Onto a whole second: round up past 500 ms unless that opens a gap,
        // and step past a second already taken.
        if (vms > 500.0) v0 = v0 + 1.0;
        if (vms > 500.0 && v0 > v0old + 1.0) v0 = v0 - 1.0;
        if (vms < 500.0 && v0 == v0old) v0 = v0 + 1.0;

        if (v0 < s.time_min) {
            v0old = v0;
            continue;
        }
        if (v0 == v0old || v0 < v0old) v0 = v0old + 1.0;
        if (v0old == void_val) v0old = v0 - 1.0;

        if (v0 > v0old + 172800.0) {
            std::fprintf(stderr,
                         "huge time gap at record, v0, v0old: %d %lf %lf\n, resetting to v0old+1 = %lf\n",
                         i, v0, v0old, v0old + 1.0);
            std::fprintf(stderr, "huge time gap at record, v0, vms, v1 are: %lf %lf %lf\n", v0, vms,
                         v1);
            v0 = v0old + 1.0;
            vms = vmsold;
            v1 = v1old;
        }

        if (v0 > s.time_max + 1.0) {
            std::fprintf(stderr, "%s: finished input window, i, time=v0, v0old: %d %lf %lf\n",
                         s.progname, i, v0, v0old);
            break;
        }

        if ((v1 < s.minimum || v1 > s.maximum || !std::isfinite(v1)) && v1 != void_val) {
            std::fprintf(stderr, "Wild count at record i= %d, counts= %lf\n", i, v1);
            v1 = void_val;
        }

        v0old = v0;
        vmsold = vms;
        v1old = v1;
        if (v1 == void_val) std::fprintf(stderr, "v1 = void_val, i = %d\n", i);

        table[npts].time = v0;
        table[npts].counts = v1;
        if (s.synthetic) table[npts].counts = npts == 600 ? 1000.0 : 0.0;
        ++npts;
        if (npts == 1 && s.time_min > 0.0)
            std::fprintf(stderr, "%s: starting to find input in the specified time window.\n",
                         s.progname);
        if (npts >= NDIMROW) break;
    }
    return npts;
}
