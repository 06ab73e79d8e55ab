// The merge-file lister as a whole, for main, the tests and the fuzz harness.
#pragma once

#include <cstdint>
#include <string>

// Lists the merge file named on the command line on standard output and
// returns the exit status; every stop of the run ends here, never in exit().
// "--help" or "--version" as the only argument prints the usage or the version.
int mrglist_main(int argc, char** argv);

// A value kept in integer units of 10^-decimals (depth is in 0.075 m and is
// passed here in millimetres), as exact decimal text.
std::string scaled(std::int64_t units, int decimals);
