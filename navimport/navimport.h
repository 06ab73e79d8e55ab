// navimport as a whole, for main, the tests and the fuzz harness.
#pragma once

#include <cstdio>

namespace navimport {

struct Stop {
    int status;
};   // thrown only by stop(), caught only in navimport_main

// Runs the program on its command line: reads the GPS log, writes the new
// navigation file, prints the summary on `err` (help and version on `out`).
// Returns the exit status; every stop of the run ends here.
int navimport_main(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace navimport
