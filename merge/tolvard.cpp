// tolvard: merges a smoothed navigation file with depth, magnetics and
// gravity time series into one fixed-record merge file. The run ends with
// status 0 only after a completed merge; the usage text and every stop end it
// with status 1.
#include <cstdio>

#include "geomag.h"
#include "mrgdrv.h"
#include "stop.h"

int main(int argc, char** argv) {
    int status = 1;
    try {
        status = mrgdrv(argc, argv, fieldx);
    } catch (const Stop& s) {
        status = s.status;
    }
    // A report that never reached its reader is a failure too.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("tolvard: error writing standard output\n", stderr);
        if (status == 0) status = 1;
    }
    return status;
}
