#include "timeutil.h"

#include <math.h>

void trunc(float x, float y, std::int32_t& ix, std::int32_t& iy) {
    // Not whole: differs from itself truncated toward zero (compared in float).
    ix = (x < 0.0f && ::truncf(x) != x) ? -1 : 0;
    iy = (y < 0.0f && ::truncf(y) != y) ? -1 : 0;
}
