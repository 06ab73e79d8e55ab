// A longitude difference in degrees, brought into -180..180 by one wrap.
#include "navtol.h"

float delon(float d) {
    if (d - 180.0f > 0.0f) return d - 360.0f;
    if (d + 180.0f < 0.0f) return d + 360.0f;
    return d;
}
