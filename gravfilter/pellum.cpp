// pellum: filters a BGM-3 gravity meter log (standard input) and writes plain
// lines of time and gravity in mgal, or a TOLTS gravity file, on standard
// output. Every message, the usage text and the progress lines go to standard
// error.
//
// Each log line is "unix-seconds milliseconds counts". Readings are placed on
// a strictly increasing one-second grid, implausible counts become the void
// value, and the table may then pass through a running median (-F) and a
// Gaussian antialias pass of sd 20 samples (-A). Candidates for output are
// every ndec-th table entry, or with -M/-U those on a whole minute; each is the
// Gaussian mean, weights exp(-d*d/(sd*sd)) down to 0.001, of the window centred
// on it, skipped when the window holds a void value or a gap of more than 30 s.
// Gravity in mgal = cal_offset + cal_scale * counts; a TOLTS value is
// cal_scale * counts * 10 - 1200000 (the zero reading travels in the header).
#include "pellum.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "Read_BGM_Calibration.h"
#include "tolts_layout.h"
#include "tolts_writer.h"
#include "unxtim.h"

// ---------------------------------------------------------------- filters

int make_kernel(double* weights, int s, double min_wt, double* last_weight) {
    const double ss = static_cast<double>(s) * static_cast<double>(s);
    int half_width = 0;
    double w = 1.0;
    for (int k = 0; k < NKERNEL; ++k) {
        const double kk = static_cast<double>(k) * static_cast<double>(k);
        w = std::exp(-kk / ss);
        weights[k] = w;
        half_width = k;
        if (w < min_wt) break;
    }
    *last_weight = w;
    // Centre the half kernel at half_width - 1, then mirror it to the left.
    for (int j = half_width - 1; j >= 0; --j) weights[j + half_width - 1] = weights[j];
    for (int j = 0; j <= half_width - 1; ++j) weights[j] = weights[2 * half_width - 2 - j];
    return half_width;
}

double convolve(const double* array1, const double* weights, int n, double void_val) {
    double sum = 0.0;
    double wsum = 0.0;
    for (int i = 0; i < n; ++i) {
        if (array1[i] == void_val) {
            std::fprintf(stderr, "array1 == void_val, i=%d\n", i);
        } else {
            sum += array1[i] * weights[i];
            wsum += weights[i];
        }
    }
    return sum / wsum;
}

void convolve_difflength(double* array1, const double* weights, int n, int m, double void_val) {
    static double result[NDIMROW];
    assert(n <= NDIMROW);
    const int h = m / 2;
    // The weight sum of a whole kernel, added in the same order as each full
    // window adds it, so interior points divide by the identical value.
    double full_wsum = 0.0;
    for (int j = 0; j < m; ++j) full_wsum += weights[m - 1 - j];

    int i = 0;
    while (i < n) {
        const bool whole = i - h >= 0 && i - h + m - 1 <= n - 1;
        // Four whole windows at a time: four independent sums, each still added
        // term by term in kernel order, so every result keeps its exact value.
        if (whole && i + 3 - h + m - 1 <= n - 1 && array1[i] != void_val &&
            array1[i + 1] != void_val && array1[i + 2] != void_val && array1[i + 3] != void_val) {
            const double* a = array1 + (i - h);
            double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
            for (int j = 0; j < m; ++j) {
                const double w = weights[m - 1 - j];
                s0 += a[j] * w;
                s1 += a[j + 1] * w;
                s2 += a[j + 2] * w;
                s3 += a[j + 3] * w;
            }
            result[i] = s0 / full_wsum;
            result[i + 1] = s1 / full_wsum;
            result[i + 2] = s2 / full_wsum;
            result[i + 3] = s3 / full_wsum;
            i += 4;
            continue;
        }
        if (array1[i] == void_val) {
            std::fprintf(stderr, "array1 == void_val, i1=%d\n", i);
            result[i] = void_val;   // stays void, so every window holding it is skipped
        } else {
            double sum = 0.0;
            double wsum = 0.0;
            for (int j = 0; j < m; ++j) {
                const int k = i - h + j;
                if (k < 0 || k > n - 1) continue;
                sum += array1[k] * weights[m - 1 - j];
                wsum += weights[m - 1 - j];
            }
            result[i] = sum / wsum;
        }
        ++i;
    }
    for (int k = 0; k < n; ++k) array1[k] = result[k];
}

void small_sort(double* a, int n) {
    for (int i = 0; i < n; ++i) {
        for (int j = i; j >= 1; --j) {
            if (a[j] < a[j - 1]) {
                const double t = a[j];
                a[j] = a[j - 1];
                a[j - 1] = t;
            }
        }
    }
}

namespace {

// A value of the running-median window with its place in the series. The
// exchange sort never swaps equal values, so a sorted window orders equal
// values by place; keeping that order here makes the two agree bit for bit
// (it decides which of 0.0 and -0.0 is the median).
struct ranked {
    double value;
    int place;
};

// First position whose value is not below v (equal values: the earliest place).
int lower_position(const ranked* w, int c, double v) {
    int lo = 0, hi = c;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (w[mid].value < v) lo = mid + 1; else hi = mid;
    }
    return lo;
}

// First position whose value is above v (after every equal value).
int upper_position(const ranked* w, int c, double v) {
    int lo = 0, hi = c;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (v < w[mid].value) hi = mid; else lo = mid + 1;
    }
    return lo;
}

} // namespace

void median_sub(double* data, int n, int width) {
    static double result[NDIMROW];   // one result per value: every window sees unfiltered data
    if (width <= 1) {
        std::fprintf(stderr, "Doesn't make sense to smooth with width <= 1\n");
        return;
    }
    if (width > NMEDIAN) {
        std::fprintf(stderr, "Cannot do median filter of width > 99 .\n");
        return;
    }
    assert(n <= NDIMROW);
    const int h = width / 2;

    bool has_nan = false;
    for (int i = 0; i < n; ++i)
        if (std::isnan(data[i])) has_nan = true;

    if (has_nan) {
        // NaN compares false both ways, so the exchange sort's order is not a
        // sorted order; sort each window itself to reproduce it.
        double window[NMEDIAN];
        for (int i = 0; i < n; ++i) {
            const int lo = i - h > 0 ? i - h : 0;
            const int hi = i + h + 1 < n ? i + h + 1 : n;
            const int c = hi - lo;
            for (int k = 0; k < c; ++k) window[k] = data[lo + k];
            small_sort(window, c);
            result[i] = window[c / 2];
        }
    } else {
        // The window slides one place at a time; its values stay sorted, each new
        // value going in after its equals and each leaving value (the earliest
        // place) taken from the front of its equals.
        ranked window[NMEDIAN + 1];
        int c = 0;
        int cur_lo = 0, cur_hi = 0;
        for (int i = 0; i < n; ++i) {
            const int lo = i - h > 0 ? i - h : 0;
            const int hi = i + h + 1 < n ? i + h + 1 : n;
            while (cur_lo < lo) {
                const int p = lower_position(window, c, data[cur_lo]);
                assert(p < c && window[p].place == cur_lo);
                std::memmove(window + p, window + p + 1, sizeof(ranked) * static_cast<std::size_t>(c - p - 1));
                --c;
                ++cur_lo;
            }
            while (cur_hi < hi) {
                const int p = upper_position(window, c, data[cur_hi]);
                std::memmove(window + p + 1, window + p, sizeof(ranked) * static_cast<std::size_t>(c - p));
                window[p] = ranked{data[cur_hi], cur_hi};
                ++c;
                ++cur_hi;
            }
            assert(c == hi - lo && c <= NMEDIAN);
            result[i] = window[c / 2].value;
        }
    }
    for (int i = 0; i < n; ++i) data[i] = result[i];
}

int tolts_value(double cal_scale, double filtered) {
    const double v = cal_scale * filtered * 10.0 - 1200000.0 + 0.5;
    // Only absurd calibrations reach past an int; hold them at its ends.
    if (!(v < 2147483647.0)) return INT_MAX;
    if (!(v > -2147483648.0)) return INT_MIN;
    return static_cast<int>(v);
}

double read_field(const char* token, bool* is_number) {
    // Plain decimals of up to 15 digits and 22 decimals are read directly:
    // the digits and the power of ten are both exact doubles, so the one
    // division rounds exactly as strtod does. Anything else goes to strtod.
    const char* p = token;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::uint64_t digits = 0;
    int significant = 0, decimals = 0;
    bool point = false, any = false;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9') {
            any = true;
            if (digits != 0 || *p != '0') ++significant;
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            if (point) ++decimals;
            if (significant > 15 || decimals > 22) break;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (*p == '\0' && any && significant <= 15 && decimals <= 22) {
        static const double powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const double v = static_cast<double>(digits) / powers[decimals];
        *is_number = true;
        return negative ? -v : v;
    }
    char* end = nullptr;
    const double v = std::strtod(token, &end);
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

// ---------------------------------------------------------------- the program

namespace {

const char* const version = "0.0";
const char* const header_file = "grav_tolts.header";
constexpr double void_val = -999.0;
constexpr double min_wt = 0.001;
constexpr int sd_20 = 20;
constexpr int max_lines = 4000000;
constexpr int io_error = 1;   // the log could not be read, or standard output not written

struct Stop {
    int status;
};

// The one way out of a run that cannot go on: the message on standard error
// (nothing when it has already been written), then the status.
[[noreturn]] __attribute__((format(printf, 2, 3))) void stop(int status, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    throw Stop{status};
}

struct run_settings {
    const char* progname = "pellum";
    int ndec = 1;
    int jday = -1;
    bool jday_given = false;
    int sd = 99;
    int wid = 0;
    double minimum = 900000.0;    // mgal, later counts
    double maximum = 1100000.0;
    double time_begin = -1.0e16;
    double time_end = 1.0e16;
    double time_min = -1.0e16;
    double time_max = 1.0e16;
    bool antialias = false;
    bool synthetic = false;
    bool minute = false;
    bool tolts = false;
    bool seconds = false;
    bool verbose = false;
    bool usage = false;
};

grav_sample grav_data[NDIMROW];
double counts_work[NDIMROW];
// Running counts of void values in counts_work and of gaps over 30 s between
// neighbouring entries, so that a window is checked in constant time.
int voids_before[NDIMROW + 1];
int gaps_before[NDIMROW + 1];
double weights[NKERNEL];
double weights_20[NKERNEL];

void check_output(const run_settings& s) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        stop(io_error, "%s: cannot write output: %s\n", s.progname, std::strerror(errno));
}

void print_usage(const run_settings& s) {
    std::FILE* e = stderr;
    std::fprintf(e, "\n%s (version %s)\n", s.progname, version);
    std::fprintf(e, "\nusage: %s [-DJBESAYMUCNXFQV]\n\n", s.progname);
    std::fprintf(e, "  -Dndec : Decimation factor             [1]\n");
    std::fprintf(e, "  -Jjday : Julian day of interest        [all input]\n");
    std::fprintf(e, "  -B     : Beginning time (default is in YYMMDDHHMMSS format)\n");
    std::fprintf(e, "           enter -Bj (or -BJ) to consider the time in decimal\n");
    std::fprintf(e, "           Julian days [Julian days NOT YET SUPPORTED]\n");
    std::fprintf(e, "  -E     : Ending time (default is in YYMMDDHHMMSS format)\n");
    std::fprintf(e, "           enter -Ej (or -EJ) to consider the time in decimal\n");
    std::fprintf(e, "           Julian days [Julian days NOT YET SUPPORTED]\n");
    std::fprintf(e, "  -Sstdv : Std dev of gaussian filter (in samples)  [99]\n");
    std::fprintf(e, "  -A     : Antialias with 20-sec std. dev. Gaussian before filtering [OFF]\n");
    std::fprintf(e, "  -Y     : sYnthetic delta function      [OFF]\n");
    std::fprintf(e, "  -M     : output data every Minute      [OFF]\n");
    std::fprintf(e, "  -U     : write output in TOLTS format   [OFF]\n");
    std::fprintf(e, "  -C     : output time in seC since beg of window [dec. jday]\n");
    std::fprintf(e, "  -Nmin  : miNimum mgal allowed          [900000]\n");
    std::fprintf(e, "  -Xmax  : maXimum mgal allowed          [1100000]\n");
    std::fprintf(e, "  -Fwid  : median Filter with width, wid [OFF]\n");
    std::fprintf(e, "  -Q     : Query program for usage\n");
    std::fprintf(e, "  -V     : Verbose operation             [OFF]\n\n");
    std::fprintf(e, "Filters a gravity log file with a Gaussian convolution and converts to "
                    "milligals or TOLTS format.\n\n");
    std::fprintf(e, "N.B. writing in TOLTS format forces the decimation to be on the minute;\n");
    std::fprintf(e, "specifying decimation on the minute supersedes any explicit other decimation\n");
    std::fprintf(e, "factor.\n\n");
}

// -B / -E: YYMMDD[hh[mm[ss]]] in two-digit fields, or -Bj / -BJ decimal days,
// which are read and not used.
void window_time(const char* text, bool begin, run_settings& s) {
    if (text[0] == 'j' || text[0] == 'J') {
        (void)std::atof(text + 1);
        return;
    }
    const char* malformed = begin ? "Need to enter at least the YYMMDD for begin time.\n"
                                  : "You need to enter at least the YYMMDD for end time.\n";
    int iyr = 0, imon = 0, iday = 0, ihr = 0, imin = 0, isec = 0;
    switch (std::strlen(text)) {
    case 12:
        std::sscanf(text, "%2d%2d%2d%2d%2d%2d", &iyr, &imon, &iday, &ihr, &imin, &isec);
        break;
    case 10:
        std::sscanf(text, "%2d%2d%2d%2d%2d", &iyr, &imon, &iday, &ihr, &imin);
        break;
    case 8:
        std::sscanf(text, "%2d%2d%2d%2d", &iyr, &imon, &iday, &ihr);
        break;
    case 6:
        std::sscanf(text, "%2d%2d%2d", &iyr, &imon, &iday);
        break;
    default:
        stop(-9, "%s", malformed);
    }
    // A month outside 1-12 has no days-before-month entry: not a date.
    if (imon < 1 || imon > 12) stop(-9, "%s", malformed);
    // Two-digit years: 00-49 are 2000-2049, 50-99 are 1950-1999.
    int year = iyr >= 0 && iyr <= 49 ? iyr + 100 : iyr;
    int ijd = 0, iux = 0;
    int mon = imon, day = iday, hr = ihr, mi = imin, se = isec;
    caluxs_(&year, &ijd, &mon, &day, &hr, &mi, &se, &iux);
    s.jday = ijd;
    if (begin) {
        s.time_begin = iux;
        s.time_min = s.time_begin - 3600.0;
    } else {
        s.time_end = iux;
        s.time_max = s.time_end + 3600.0;
    }
    if (s.verbose)
        std::fprintf(stderr, "%s: iyr,imon,iday,ihr,imin,isec,begin: %d %d %d %d %d %d %ld\n",
                     begin ? "begin" : "end", iyr, imon, iday, ihr, imin, isec,
                     static_cast<long>(iux));
}

void examine_words(int argc, char** argv, run_settings& s) {
    for (int w = 1; w < argc; ++w) {
        const char* word = argv[w];
        if (word[0] == '#') break;
        if (word[0] != '-') {
            std::fprintf(stderr, "%s: Unknown command line parameter: ==>%c<==\n", s.progname,
                         word[0]);
            s.usage = true;
            continue;
        }
        const char letter = word[1];
        const char* value = letter == '\0' ? word + 1 : word + 2;
        switch (letter) {
        case 'A': s.antialias = true; break;
        case 'B': window_time(value, true, s); break;
        case 'C': s.seconds = true; break;
        case 'D':
            s.ndec = std::atoi(value);
            if (s.ndec < 0) s.usage = true;
            break;
        case 'E': window_time(value, false, s); break;
        case 'F': s.wid = std::atoi(value); break;
        case 'J':
            s.jday = std::atoi(value);
            s.jday_given = true;
            break;
        case 'M': s.minute = true; break;
        case 'N': s.minimum = std::atof(value); break;
        case 'Q': s.usage = true; break;
        case 'S':
            s.sd = std::atoi(value);
            if (s.sd < 1) s.usage = true;
            if (s.sd > largest_sd) {
                std::fprintf(stderr, "%s: -S%d is too wide (largest is %d)\n", s.progname, s.sd,
                             largest_sd);
                s.usage = true;
            }
            break;
        case 'U': s.tolts = true; break;
        case 'V': s.verbose = true; break;
        case 'X': s.maximum = std::atof(value); break;
        case 'Y': s.synthetic = true; break;
        default:
            std::fprintf(stderr, "%s: Unknown option: %c\n", s.progname, letter);
            s.usage = true;
        }
    }
}

void write_header(const run_settings& s, double cal_scale, double cal_offset) {
    std::FILE* h = std::fopen(header_file, "rb");
    if (h != nullptr) {
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, h)) > 0) std::fwrite(buf, 1, got, stdout);
        std::fclose(h);
    } else {
        std::fprintf(stderr, "%s: gravity header file: %s not found...\n", s.progname, header_file);
        std::fprintf(stderr, "%s: providing a default header which may not have the correct "
                             "scale factor!\n", s.progname);
        tolts::write_default_gravity_header(stdout, cal_scale, cal_offset);
    }
}

// -J: the day of interest in the year of the log's first reading.
void day_window(run_settings& s, double v0) {
    int ux = static_cast<int>(v0);
    int iyr = 0, ijd = 0, imon = 0, iday = 0, ihr = 0, imin = 0, isec = 0;
    uxscal_(&iyr, &ijd, &imon, &iday, &ihr, &imin, &isec, &ux);
    int jd = s.jday;
    ihr = imin = isec = 0;
    int t0 = 0;
    juluxs_(&iyr, &jd, &imon, &iday, &ihr, &imin, &isec, &t0);
    s.time_begin = t0;
    s.time_end = static_cast<double>(t0) + 86400.0;
    s.time_min = static_cast<double>(t0) - 3600.0;
    s.time_max = static_cast<double>(t0) + 90000.0;
    if (s.verbose && s.jday > 0)
        std::fprintf(stderr, "%s: time_min and time_max are: %lf %lf\n", s.progname, s.time_min,
                     s.time_max);
}

// Splits a log line at white space into at most three fields of at most 79
// characters; the rest of a longer field is dropped, never read as a field.
void split_fields(const char* line, char fields[3][80]) {
    const char* p = line;
    for (int f = 0; f < 3; ++f) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
        if (*p == '\0') return;
        int k = 0;
        while (*p != '\0' && !(*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' ||
                               *p == '\f')) {
            if (k < 79) fields[f][k++] = *p;
            ++p;
        }
        fields[f][k] = '\0';
    }
}

// Reads the log into grav_data and returns the number of entries.
int read_log(run_settings& s) {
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

        grav_data[npts].time = v0;
        grav_data[npts].counts = v1;
        if (s.synthetic) grav_data[npts].counts = npts == 600 ? 1000.0 : 0.0;
        ++npts;
        if (npts == 1 && s.time_min > 0.0)
            std::fprintf(stderr, "%s: starting to find input in the specified time window.\n",
                         s.progname);
        if (npts >= NDIMROW) break;
    }
    return npts;
}

// convolve for four void-free windows at once: four independent sums, each
// added term by term in kernel order, so each equals convolve's result.
void convolve4(const double* const windows[4], const double* w, int n, double out[4]) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0, wsum = 0.0;
    const double* a0 = windows[0];
    const double* a1 = windows[1];
    const double* a2 = windows[2];
    const double* a3 = windows[3];
    for (int i = 0; i < n; ++i) {
        s0 += a0[i] * w[i];
        s1 += a1[i] * w[i];
        s2 += a2[i] * w[i];
        s3 += a3[i] * w[i];
        wsum += w[i];
    }
    out[0] = s0 / wsum;
    out[1] = s1 / wsum;
    out[2] = s2 / wsum;
    out[3] = s3 / wsum;
}

struct writer_state {
    tolts::gravity_line_state line;
    long long first_time = 0;
    int written = 0;
};

void write_sample(const run_settings& s, writer_state& ws, double cal_scale, double cal_offset,
                  const grav_sample& entry, long long t, const int cal[7], double filtered) {
    const int iyr = cal[0], ijd = cal[1], imon = cal[2], iday = cal[3];
    const int ihr = cal[4], imin = cal[5], isec = cal[6];
    if (s.tolts) {
        tolts::write_gravity_value(stdout, ws.line, iyr, ijd, imon, iday, ihr, imin,
                                   tolts_value(cal_scale, filtered));
        return;
    }
    const double filtered_mgal = filtered == void_val ? filtered : cal_offset + cal_scale * filtered;
    const double raw_mgal =
        entry.counts == void_val ? entry.counts : cal_offset + cal_scale * entry.counts;
    double column;
    if (s.seconds)
        column = static_cast<double>(t - ws.first_time);
    else
        column = ijd + ihr / 24.0 + imin / 24.0 / 60.0 + isec / 24.0 / 60.0 / 60.0;
    if (entry.time < 1000000.0) column = entry.time;
    std::printf("%lf %lf %lf\n", column, raw_mgal, filtered_mgal);
}

// Picks the candidates (every ndec-th entry, or those on a whole minute),
// filters each whole, void-free, gap-free window and writes the samples that
// fall inside the output window.
int output_walk(const run_settings& s, int npts, int half_width, double cal_scale,
                double cal_offset) {
    voids_before[0] = 0;
    gaps_before[0] = 0;
    for (int k = 0; k < npts; ++k) {
        voids_before[k + 1] = voids_before[k] + (counts_work[k] == void_val ? 1 : 0);
        const bool gap = k + 1 < npts && grav_data[k + 1].time - grav_data[k].time > 30.0;
        gaps_before[k + 1] = gaps_before[k] + (gap ? 1 : 0);
    }

    const int hw = half_width;
    const int length = 2 * hw - 1;
    writer_state ws;
    // Without the minute rule every candidate is filtered: the next four, when
    // their windows are all whole and clean, are filtered together.
    const auto clean = [&](int c) {
        return c >= hw - 1 && c <= npts - hw &&
               voids_before[c + hw] - voids_before[c - (hw - 1)] == 0 &&
               gaps_before[c + (hw - 1)] - gaps_before[c - (hw - 1)] == 0;
    };
    double batch_value[4];
    int batch_idx[4];
    int batch_n = 0, batch_pos = 0;
    int idx = -s.ndec;
    for (int i = 0; i < npts; ++i) {
        idx += s.ndec;
        if (idx > npts - hw) break;
        const grav_sample& entry = grav_data[idx];
        const long long t = static_cast<long long>(entry.time);
        if (i == 0) ws.first_time = t;
        // A second other than 0 is known without the calendar (times before
        // 1970 split through a shift of whole minutes).
        if (s.minute && t % 60 != 0) continue;
        int cal[7];
        int ux = static_cast<int>(t);
        uxscal_(&cal[0], &cal[1], &cal[2], &cal[3], &cal[4], &cal[5], &cal[6], &ux);
        if (s.minute && cal[6] != 0) continue;
        if (idx < hw - 1) continue;

        const int lo = idx - (hw - 1);
        const int hi = idx + (hw - 1);
        const bool has_void = voids_before[hi + 1] - voids_before[lo] > 0;
        const bool has_gap = gaps_before[hi] - gaps_before[lo] > 0;
        if (has_gap)
            for (int k = lo; k < hi; ++k)
                if (grav_data[k + 1].time - grav_data[k].time > 30.0)
                    std::fprintf(stderr, "time gap at (new) (old): %lf %lf\n", grav_data[k + 1].time,
                                 grav_data[k].time);
        if (has_void) {
            std::fprintf(stderr, "void-value at: %lf %lf\n", entry.time, entry.counts);
            continue;
        }
        if (has_gap) {
            std::fprintf(stderr, "time gap at: %lf %lf\n", entry.time, entry.counts);
            continue;
        }
        double filtered;
        if (batch_pos < batch_n && batch_idx[batch_pos] == idx) {
            filtered = batch_value[batch_pos++];
        } else {
            batch_n = batch_pos = 0;
            if (!s.minute && s.ndec > 0 && s.ndec <= NDIMROW && clean(idx + s.ndec) &&
                clean(idx + 2 * s.ndec) && clean(idx + 3 * s.ndec)) {
                const double* windows[4];
                for (int k = 0; k < 4; ++k) {
                    batch_idx[k] = idx + k * s.ndec;
                    windows[k] = counts_work + (batch_idx[k] - (hw - 1));
                }
                convolve4(windows, weights, length, batch_value);
                batch_n = 4;
                batch_pos = 1;
                filtered = batch_value[0];
            } else {
                filtered = convolve(counts_work + lo, weights, length, void_val);
            }
        }
        if (entry.time > s.time_end) break;
        if (entry.time < s.time_begin) continue;
        ++ws.written;
        write_sample(s, ws, cal_scale, cal_offset, entry, t, cal, filtered);
    }
    return ws.written;
}

int run(int argc, char** argv) {
    run_settings s;
    if (argc > 0 && argv[0] != nullptr) {
        const char* slash = std::strrchr(argv[0], '/');
        s.progname = slash != nullptr ? slash + 1 : argv[0];
    }
    examine_words(argc, argv, s);
    if (isatty(0)) {
        std::fprintf(stderr, "%s:  Does not accept input from terminal.\n", s.progname);
        s.usage = true;
    }
    if (s.usage) {
        print_usage(s);
        stop(-1, "%s", "");
    }

    double cal_scale = 5.0;
    double cal_offset = 856000.0;
    (void)Read_BGM_Calibration(&cal_scale, &cal_offset);

    s.minimum = (s.minimum - cal_offset) / cal_scale;
    s.maximum = (s.maximum - cal_offset) / cal_scale;
    if (s.verbose)
        std::fprintf(stderr, "min and max allowable counts are: %lf %lf\n", s.minimum, s.maximum);

    if (s.tolts) {
        s.minute = true;
        write_header(s, cal_scale, cal_offset);
    }
    if (s.minute) s.ndec = 1;

    double last_weight = 0.0;
    const int half_width = make_kernel(weights, s.sd, min_wt, &last_weight);
    if (s.verbose)
        std::fprintf(stderr, "%s: Gaussian half_width = %d for sd = %d pts. (min wt = %lf)\n",
                     s.progname, half_width, s.sd, last_weight);
    if (half_width <= 1)
        stop(-1, "%s: Doesn't make sense to smooth with half_width <= 1.\a\n", s.progname);
    int half_width_20 = 0;
    if (s.antialias) {
        half_width_20 = make_kernel(weights_20, sd_20, min_wt, &last_weight);
        if (s.verbose)
            std::fprintf(stderr,
                         "%s: Gaussian half_width_20 = %d for sd_20 = %d pts. (min wt = %lf)\n",
                         s.progname, half_width_20, sd_20, last_weight);
    }

    // With -J the day window waits for the log's first reading, which gives its year.
    if (s.verbose && s.jday > 0 && !s.jday_given)
        std::fprintf(stderr, "%s: time_min and time_max are: %lf %lf\n", s.progname, s.time_min,
                     s.time_max);
    if (s.verbose) std::fprintf(stderr, "%s: starting to read the data...\n", s.progname);

    const int npts = read_log(s);
    // A read error would otherwise pass for the end of the log.
    if (std::ferror(stdin))
        stop(io_error, "%s: cannot read input: %s\n", s.progname, std::strerror(errno));
    if (s.verbose) std::fprintf(stderr, "%s: %d pts were considered as input.\n", s.progname, npts);
    if (npts >= NDIMROW) {
        std::fprintf(stderr, "%s: npts equals or exceeds NDIMROW = %d\n", s.progname, npts);
        stop(-2, "%s: This is probably an error!! exiting...\n", s.progname);
    }

    if (s.wid > 0) {
        for (int k = 0; k < npts; ++k) counts_work[k] = grav_data[k].counts;
        median_sub(counts_work, npts, s.wid);
        for (int k = 0; k < npts; ++k) grav_data[k].counts = counts_work[k];
    }
    for (int k = 0; k < npts; ++k) counts_work[k] = grav_data[k].counts;
    if (s.antialias) {
        std::fprintf(stderr, "starting convolve_difflength...\n");
        convolve_difflength(counts_work, weights_20, npts, 2 * half_width_20 - 1, void_val);
    }

    const int written = output_walk(s, npts, half_width, cal_scale, cal_offset);

    if (s.tolts) tolts::write_end_marker(stdout);
    check_output(s);
    if (s.verbose)
        std::fprintf(stderr, "%s: %d filtered gravity points were output.\n", s.progname, written);
    return 0;
}

} // namespace

int pellum_main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Stop& st) {
        return st.status;
    }
}

#ifndef PELLUM_ROUTINES_ONLY
int main(int argc, char** argv) {
    return pellum_main(argc, argv);
}
#endif
