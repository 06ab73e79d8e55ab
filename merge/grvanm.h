// The gravity anomaly of a merge record and the tests that remove it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "mrgcom.h"
#include "mrgwrite.h"

// The previous gravity value to compare with, and what the tests removed.
struct grav_cleaning {
    bool base_empty = true;
    float gtotold = 0.0f;
    float etvosold = 0.0f;
    std::int32_t igravtimold = 0;
    std::int32_t iresetgrav = 0;   // values that found the base empty
    std::int32_t irmflag = 0;      // removed: flagged bad by hand
    std::int32_t irmgtot = 0;      // removed: total gravity jump (alone or with an Eotvos jump)
    std::int32_t irmetvos = 0;     // removed: Eotvos jump
    std::int32_t irmspd = 0;       // removed: ship too slow
};

// Eotvos correction (mGal) at latitude xlat, course crs (degrees), speed spd (knots).
float eotvos(float xlat, float crs, float spd);
// Normal gravity (mGal) at latitude xlat by the 1967 international formula.
float grs67(float xlat);

// For the record at m.mrgtim with the pending gravity value m.igvval: sets
// mvalue[3] (total gravity) and mvalue[4] (free-air anomaly with the Eotvos
// correction, or missing when a test removes it), counts the removal under the
// first test that makes it, and moves the comparison base on. An Eotvos step
// above five times DEMAX is reported on `out`.
void grvanm(const mrgcom& m, grav_cleaning& g, std::int32_t (&mvalue)[mrg_values], std::FILE* out);
