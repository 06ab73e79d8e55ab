// The navigation reader: the time base of the merge. Each call gives the time
// and position of the next merge record, either the next fix of the smoothed
// navigation file or a series time between two fixes with a position
// interpolated along the segment, with the segment's course and speed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "mrgcom.h"
#include "recfile.h"

// lbegin 1: the first fix at or after ibgtim becomes the first record.
// Later calls: the record at nxttim or at the next fix, whichever is first.
// ieof = 1 (with "merge complete" on `out`) when no record is left.
// `before_complete`, when given, runs just before that line: the merge file's
// last records are written there, and when it returns false (they could not
// be) the merge ends with ieof = 1 but is not reported complete.
void navtol(mrgcom& m, RecordFile& nav, std::int32_t& ieof, std::FILE* out = stdout,
            const std::function<bool()>& before_complete = {});

// Flat-earth displacement between two nearby positions in degrees: north and
// east components and distance, nautical miles; a distance above 100 nm reads 0.
void comdi(float rlat1, float rlon1, float rlat2, float rlon2, float& diste, float& distn,
           float& dist);

// A longitude difference brought into -180..180 with one wrap.
float delon(float d);
