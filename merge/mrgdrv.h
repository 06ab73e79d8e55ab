// The merge driver of tolvard: reads the command line, then builds the merge
// file one record per navigation fix or series time, with the magnetic
// anomaly against the reference field and the cleaned free-air gravity anomaly.
#pragma once

#include <cstdint>
#include <cstdio>

// The reference field: total intensity (nT) at a place for a decimal year, in
// the reference-field mode of MAGREF (fieldx's signature).
using field_routine = void (*)(float xlat, float xlon, float& yrdec, float& field,
                               std::int32_t magref, std::FILE* out);

// One run. 0 after a completed merge and its statistics, 1 when a merge record
// could not be written (after its message and the statistics). Every other
// failure stops the run (throws Stop) with its message. Messages and the merge
// report go to `out`, the magnetics diagnostics to `err`.
int mrgdrv(int argc, const char* const* argv, field_routine field, std::FILE* out = stdout,
           std::FILE* err = stderr);
