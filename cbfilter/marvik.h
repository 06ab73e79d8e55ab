// marvik: the centre-beam filter application. Turns the command line into a
// configured cb_median_filter, runs it, and maps every failure to one message
// block on standard error and one exit status:
//   1 usage error, 2 filter not set up, 3 input cannot be read,
//   4 output cannot be written, any other status an unknown error.
// `--help` and `--version`, alone on the command line, are answered on
// standard output with status 0.
#pragma once

#include "cb_median_filter.h"

// Thrown only by marvik::do_error and caught only in main, so that every
// object is released on the way out.
struct Stop {
    int status;
};

class marvik {
public:
    marvik(int argc, char** argv);
    marvik(const marvik&) = delete;
    marvik& operator=(const marvik&) = delete;
    ~marvik();

    int get_command_opts(int argc, char** argv);
    int do_filter();
    [[noreturn]] void do_error(int status);

    void usage_error();
    void setup_error();
    void input_error();
    void output_error();
    void unknown_error();

private:
    void release();

    char* progname;
    char* input_file;
    unsigned int filter_size;
    float threshold;
    cb_median_filter* my_filter;
    bool verbose;   // -v: one summary line on standard error at the end
};

// The whole run: the command line, the filter, and the exit status that main
// returns. Every failure ends here through do_error, never in exit().
int marvik_main(int argc, char** argv);
