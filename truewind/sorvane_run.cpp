// sorvane_run: reads ARVO meteorological transmission lines on standard input.
//
// Without -c it prints per line the time of day in decimal hours, the
// relative wind, the true wind and the ship's speed and heading; at the end,
// the highest relative wind speed seen. Messages about a line (checksum,
// unknown codes) come on standard output just before its data line. Speeds
// are in metres per second (the ship's speed arrives in knots, times 0.5144),
// directions in degrees. The values of a code missing from a line are those
// of the last line that had it, or 0: the valid flags are not read. Other
// arguments are ignored, as they always were.
//
// With -c it writes the table of wind_table instead (arvo_table.h).
#include "sorvane_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "arvo_table.h"
#include "arvo_tran.h"
#include "metran.h"
#include "put_fixed.h"
#include "stop.h"
#include "true_wind.h"

namespace {

const char usage_text[] =
    "Usage: sorvane [-c] < transmissions\n"
    "Decodes ARVO meteorological transmission lines and prints the relative and true wind of each;"
    " -c writes a CSV table of the time, the winds and every decoded value instead. See sorvane(1).\n";

void print_and_flush(const char* text) {
    std::fputs(text, stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) stop_output(errno);
}

void wind_lines() {
    double max_rel_speed = 0.0;
    while (metran_rdln(stdin, stdout) != -1) {
        const double heading = arvo_tran.gy.value;
        const double ship_speed = arvo_tran.sp.value * 0.5144;   // knots to m/s
        const double rel_speed = arvo_tran.ws[0].value;
        if (rel_speed > max_rel_speed) max_rel_speed = rel_speed;
        const double rel_dir = arvo_tran.wd[0].value;

        double true_speed = 0.0;
        double true_dir = 0.0;
        true_wind(rel_speed, rel_dir, ship_speed, heading, &true_speed, &true_dir);

        const double hours = arvo_tran.hour + arvo_tran.minute / 60.0 +
                             static_cast<double>(arvo_tran.second) / 3600.0;
        // printf("%9f %5.2f %5.1f %5.2f %5.1f %5.2f %5.1f\n", ...), written field by field.
        char line[7 * 400];
        char* const end = line + sizeof line;
        char* p = put_fixed(line, end, hours, 9, 6);
        *p++ = ' ';
        p = put_fixed(p, end, rel_speed, 5, 2);
        *p++ = ' ';
        p = put_fixed(p, end, rel_dir, 5, 1);
        *p++ = ' ';
        p = put_fixed(p, end, true_speed, 5, 2);
        *p++ = ' ';
        p = put_fixed(p, end, true_dir, 5, 1);
        *p++ = ' ';
        p = put_fixed(p, end, ship_speed, 5, 2);
        *p++ = ' ';
        p = put_fixed(p, end, heading, 5, 1);
        *p++ = '\n';
        const auto length = static_cast<std::size_t>(p - line);
        if (fwrite_unlocked(line, 1, length, stdout) != length || std::ferror(stdout))
            stop_output(errno);
    }
    const bool read_failed = std::ferror(stdin) != 0;

    std::printf("\n\n%f\n", max_rel_speed);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) stop_output(errno);
    // A failed read is not the end of the transmissions: say so.
    if (read_failed) stop("cannot read standard input");
}

void table() {
    const table_counts counts = wind_table(stdin, stdout, stderr);
    const bool read_failed = std::ferror(stdin) != 0;
    put_table_summary(counts, stderr);
    if (read_failed) stop("cannot read standard input");
}

} // namespace

int sorvane_run(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        print_and_flush(usage_text);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        print_and_flush("sorvane (underway) " UNDERWAY_VERSION "\n");
        return 0;
    }
    // Any other arguments were always ignored, and still are without -c. The
    // table is new: next to it, an argument is a mistake (a file name, say,
    // that would be silently passed over while standard input is read).
    bool csv = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-c") == 0) csv = true;
    if (csv && argc != 2) {
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], "-c") != 0)
                stop(std::string("unexpected argument \"") + argv[i] +
                         "\": sorvane -c reads the transmissions on standard input only",
                     2);
        // -c given more than once is still the table.
    }

    // Transmissions are read and written in bulk; a terminal keeps its
    // line buffering so each data line shows as it is decoded.
    static char in_buffer[1 << 16];
    static char out_buffer[1 << 16];
    std::setvbuf(stdin, in_buffer, _IOFBF, sizeof in_buffer);
    if (!isatty(fileno(stdout))) std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);

    // Someone who typed "sorvane" alone would otherwise face a silent wait.
    if (isatty(fileno(stdin)))
        std::fputs("sorvane: reading transmission lines from standard input (end with Ctrl-D)\n", stderr);

    if (csv)
        table();
    else
        wind_lines();
    return 0;
}
