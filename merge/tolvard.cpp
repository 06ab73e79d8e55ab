// tolvard: merges a smoothed navigation file with depth, magnetics and
// gravity time series into one fixed-record merge file. The run ends with
// status 0 only after a completed merge or the answer to --help or --version
// (each the only argument); the usage text and every stop end it with status 1.
// Any other option given alone is also named on standard error.
#include <cstdio>
#include <string_view>

#include "geomag.h"
#include "mrgdrv.h"
#include "partol.h"
#include "stop.h"

int main(int argc, char** argv) {
    int status = 1;
    const std::string_view only = argc == 2 ? argv[1] : "";
    if (only == "--help") {
        help(stdout);
        status = 0;
    } else if (only == "--version") {
        std::fputs("tolvard (underway) " UNDERWAY_VERSION "\n", stdout);
        status = 0;
    } else {
        // An option alone is no command line: named on standard error, then
        // the usage on standard output as for every short command line.
        if (only.starts_with('-')) std::fprintf(stderr, "tolvard: unknown option %s\n", argv[1]);
        try {
            status = mrgdrv(argc, argv, fieldx);
        } catch (const Stop& s) {
            status = s.status;
        }
    }
    // A report that never reached its reader is a failure too.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("tolvard: error writing standard output\n", stderr);
        if (status == 0) status = 1;
    }
    return status;
}
