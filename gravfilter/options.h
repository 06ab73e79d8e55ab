// The gravity filter's run settings and its command line.
#pragma once

#include <cstdio>

// The settings of one run, at their defaults until the command line changes
// them. Times are Unix seconds; minimum and maximum are mgal until the run
// turns them into counts.
struct run_settings {
    const char* progname = "pellum";
    int ndec = 1;
    int jday = -1;
    bool jday_given = false;
    int sd = 99;
    int wid = 0;
    double minimum = 900000.0;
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

// What a sole --help or --version asks for; anything else is a run.
enum class sole_request { run, help, version };
sole_request sole_word(int argc, char** argv);

// The program name of messages: argv[0] after its last '/'.
const char* program_name(int argc, char** argv);

// Examines every command-line word into s: errors are reported and set
// s.usage; a malformed -B or -E time stops the run at once.
void examine_words(int argc, char** argv, run_settings& s);

// The usage text (a command-line error, -Q, a terminal); the help text of
// --help, which is the usage from its synopsis on and the manual page's name;
// the version line of --version.
void print_usage(std::FILE* out, const run_settings& s);
void print_help(std::FILE* out, const run_settings& s);
void print_version(std::FILE* out);

// -J: the day of interest in the year of the log's first reading v0.
void day_window(run_settings& s, double v0);
