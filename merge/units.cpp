/*
 * Tracks taken unit numbers 0 to max_unit in one static table; fnunit returns the highest free
 * one.
 */
#include "units.h"

#include "stop.h"

namespace {
bool taken[max_unit + 1] = {};
}

void take_unit(std::int32_t iu) {
    // Out-of-range numbers are ignored, never marked.
    if (iu >= 0 && iu <= max_unit) taken[iu] = true;
}

void release_unit(std::int32_t iu) {
    if (iu >= 0 && iu <= max_unit) taken[iu] = false;
}

void fnunit(std::int32_t& iu) {
    for (std::int32_t u = max_unit; u >= 0; --u) {
        if (!taken[u]) {
            iu = u;
            return;
        }
    }
    stop("No FORTRAN units are available (FNUNIT)", stderr);
}
