// First stand-in: the grid is not built yet.
#include "geomag.h"

namespace {
FieldGrid grid;
}

FieldGrid& fieldx_grid() { return grid; }
void fieldx_reset() { grid = FieldGrid{}; }

void fieldx(float xlat, float xlon, float& yrdec, float& field, std::int32_t magref, std::FILE* out) {
    float alat = xlat;
    float alon = xlon;
    geomag(alat, alon, yrdec, field, magref, out);
}
