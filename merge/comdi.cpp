// Displacement between two nearby positions on a flat earth: one degree of
// latitude is 60 nautical miles, one of longitude 60 nm times the cosine of
// the mean latitude (114.59156 = 2 * 57.29578, the mean and the conversion to
// radians in one divisor). Jumps above 100 nm are not believed: distance 0.
#include "navtol.h"

#include <math.h>

void comdi(float rlat1, float rlon1, float rlat2, float rlon2, float& diste, float& distn,
           float& dist) {
    const float k = cosf((rlat1 + rlat2) / 114.59156f);
    distn = (rlat2 - rlat1) * 60.0f;
    diste = (k * delon(rlon2 - rlon1)) * 60.0f;
    dist = sqrtf(distn * distn + diste * diste);
    if (dist > 100.0f) dist = 0.0f;
}
