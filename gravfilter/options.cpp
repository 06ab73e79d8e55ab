// options: pellum's command line, the usage text and the time windows.
//
// Reads the command-line words and fills the run settings; writes the usage,
// help and version texts, the messages about bad words and the verbose window
// lines. Window times are two-digit calendar fields turned into Unix seconds by
// the unxtim routines; the input window reaches one hour (3600 s) beyond the
// output window on each side, so the filter has data past the first and last
// samples written, and a -J day runs 86400 s from its midnight.
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "filters.h"
#include "pellum.h"
#include "unxtim.h"

namespace {

// The version the usage text has always named.
const char* const usage_version = "0.0";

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
        stop(status_bad_time, "%s", malformed);
    }
    // A month outside 1-12 has no days-before-month entry: not a date.
    if (imon < 1 || imon > 12) stop(status_bad_time, "%s", malformed);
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

// The usage text from its synopsis on: the options, what the program does and
// the note on TOLTS output.
void usage_body(std::FILE* out, const run_settings& s) {
    std::fprintf(out, "usage: %s [-DJBESAYMUCNXFQV]\n\n", s.progname);
    std::fprintf(out, "  -Dndec : Decimation factor             [1]\n");
    std::fprintf(out, "  -Jjday : Julian day of interest        [all input]\n");
    std::fprintf(out, "  -B     : Beginning time (default is in YYMMDDHHMMSS format)\n");
    std::fprintf(out, "           enter -Bj (or -BJ) to consider the time in decimal\n");
    std::fprintf(out, "           Julian days [Julian days NOT YET SUPPORTED]\n");
    std::fprintf(out, "  -E     : Ending time (default is in YYMMDDHHMMSS format)\n");
    std::fprintf(out, "           enter -Ej (or -EJ) to consider the time in decimal\n");
    std::fprintf(out, "           Julian days [Julian days NOT YET SUPPORTED]\n");
    std::fprintf(out, "  -Sstdv : Std dev of gaussian filter (in samples)  [99]\n");
    std::fprintf(out, "  -A     : Antialias with 20-sec std. dev. Gaussian before filtering [OFF]\n");
    std::fprintf(out, "  -Y     : sYnthetic delta function      [OFF]\n");
    std::fprintf(out, "  -M     : output data every Minute      [OFF]\n");
    std::fprintf(out, "  -U     : write output in TOLTS format   [OFF]\n");
    std::fprintf(out, "  -C     : output time in seC since beg of window [dec. jday]\n");
    std::fprintf(out, "  -Nmin  : miNimum mgal allowed          [900000]\n");
    std::fprintf(out, "  -Xmax  : maXimum mgal allowed          [1100000]\n");
    std::fprintf(out, "  -Fwid  : median Filter with width, wid [OFF]\n");
    std::fprintf(out, "  -Q     : Query program for usage\n");
    std::fprintf(out, "  -V     : Verbose operation             [OFF]\n\n");
    std::fprintf(out, "Filters a gravity log file with a Gaussian convolution and converts to "
                      "milligals or TOLTS format.\n\n");
    std::fprintf(out, "N.B. writing in TOLTS format forces the decimation to be on the minute;\n");
    std::fprintf(out, "specifying decimation on the minute supersedes any explicit other decimation\n");
    std::fprintf(out, "factor.\n\n");
}

} // namespace

sole_request sole_word(int argc, char** argv) {
    if (argc != 2 || argv[1] == nullptr) return sole_request::run;
    if (std::strcmp(argv[1], "--help") == 0) return sole_request::help;
    if (std::strcmp(argv[1], "--version") == 0) return sole_request::version;
    return sole_request::run;
}

const char* program_name(int argc, char** argv) {
    if (argc < 1 || argv[0] == nullptr) return "pellum";
    const char* slash = std::strrchr(argv[0], '/');
    return slash != nullptr ? slash + 1 : argv[0];
}

void print_usage(std::FILE* out, const run_settings& s) {
    std::fprintf(out, "\n%s (version %s)\n\n", s.progname, usage_version);
    usage_body(out, s);
}

// Without the version banner of the usage text: the synopsis comes first.
void print_help(std::FILE* out, const run_settings& s) {
    usage_body(out, s);
    std::fprintf(out, "see pellum(1)\n");
}

void print_version(std::FILE* out) {
    std::fprintf(out, "pellum (underway) %s\n", UNDERWAY_VERSION);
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
