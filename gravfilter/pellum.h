// What every unit of the gravity filter shares: the sample table's size and
// entry, the void value, the exit statuses, the one way to stop a run, and the
// whole run itself.
#pragma once

// The sample table holds at most NDIMROW - 1 readings; the NDIMROW-th ends the run.
inline constexpr int NDIMROW = 400000;

// Marks a missing or rejected count in the sample table and the filtered series.
inline constexpr double void_val = -999.0;

struct grav_sample {
    double time;     // Unix seconds, whole values, strictly increasing along the table
    double counts;   // meter counts, or void_val for a rejected or missing reading
};

// pellum's exit statuses. The negative ones are seen by the caller modulo 256:
// 255, 254 and 247.
enum pellum_status : int {
    status_done = 0,             // a complete run, --help and --version included
    status_io_error = 1,         // the log could not be read, or standard output not written
    status_usage = -1,           // the usage text was written (a command-line error, -Q, a terminal)
    status_narrow_kernel = -1,   // the main kernel's half width came out at 1 or less
    status_table_full = -2,      // the log holds more readings than the sample table
    status_bad_time = -9,        // a malformed -B or -E time
};

// The status as the calling shell sees it.
constexpr int seen_status(pellum_status status) {
    return static_cast<int>(static_cast<unsigned>(status) & 0xffU);
}

// Thrown only by stop(), caught only by pellum_main.
struct Stop {
    int status;
};

// The one way out of a run that cannot go on: the message on standard error
// (nothing when it has already been written), then the status.
[[noreturn]] __attribute__((format(printf, 2, 3))) void stop(pellum_status status,
                                                             const char* format, ...);

// The whole run of the program on standard input and output: the exit status
// that main returns. Every stop of the run ends here, never in exit().
int pellum_main(int argc, char** argv);
