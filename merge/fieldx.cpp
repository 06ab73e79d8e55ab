// fieldx: the reference field at the ship, interpolated bilinearly inside
// the one-degree cell from the field at its four whole-degree corners.
//
// The corners come from a 6 x 6 cache around the cell, so the model runs only
// when the ship enters a new cell, and then only for the corners not already
// known: moving to a neighbouring cell keeps the two corners of the shared
// edge. The cache holds for one year value; a new year clears it.
//
// In the 2001.0 mode every corner is computed at 2001.0 and the caller's year
// is overwritten with 2001.0, so the call after a new year clears the cache
// once more (2001.0 differs from the year it stored) and only then holds. In
// the date mode the caller's year is used and left alone.
#include "geomag.h"

#include <cmath>

#include "timeutil.h"

namespace {

FieldGrid grid;

void clear(float (&a)[7][7]) {
    for (auto& row : a)
        for (float& v : row) v = 0.0f;
}

} // namespace

FieldGrid& fieldx_grid() {
    return grid;
}

void fieldx_reset() {
    grid = FieldGrid{};
}

void fieldx(float xlat, float xlon, float& yrdec, float& field, std::int32_t magref, std::FILE* out) {
    auto& a = grid.a;
    // A place beyond any whole degree a cell can hold (not a number, or an
    // extrapolation far off the earth) goes to the model as it is, which
    // reports it impossible and stops.
    if (!(std::fabs(xlat) <= 1.0e6f && std::fabs(xlon) <= 1.0e6f)) {
        float alat = xlat, alon = xlon;
        geomag(alat, alon, yrdec, field, magref, out);
        return;
    }
    std::int32_t m = 0, n = 0;
    trunc(xlat, xlon, m, n);
    // Floor of latitude and longitude: truncation toward zero, one less below zero.
    const std::int32_t lat = static_cast<std::int32_t>(xlat) + m;
    const std::int32_t lon = static_cast<std::int32_t>(xlon) + n;

    if (grid.qfirst) {
        grid.qfirst = false;
        clear(a);
        grid.lat1 = lat;
        grid.lon1 = lon;
    }

    if (yrdec != grid.date1) {
        clear(a);
        grid.date1 = yrdec;
    }

    if (lat != grid.lat1 || lon != grid.lon1) {
        float aa[7][7];
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) aa[i][j] = a[i][j];
        for (std::int32_t i = 1; i <= 6; ++i) {
            const std::int32_t ii = i + (lat - grid.lat1);
            for (std::int32_t j = 1; j <= 6; ++j) {
                const std::int32_t jj = j + (lon - grid.lon1);
                a[i][j] = (ii >= 1 && ii <= 6 && jj >= 1 && jj <= 6) ? aa[ii][jj] : 0.0f;
            }
        }
        grid.lat1 = lat;
        grid.lon1 = lon;
    }

    for (std::int32_t i = 3; i <= 4; ++i) {
        for (std::int32_t j = 3; j <= 4; ++j) {
            if (a[i][j] != 0.0f) continue;
            float alat = static_cast<float>(lat + i - 3);
            float alon = static_cast<float>(lon + j - 3);
            if (alon < 0.0f) alon = alon + 360.0f;
            float f = 0.0f;
            if (magref == magref_date) {
                geomag(alat, alon, yrdec, f, magref, out);
            } else {
                yrdec = 2001.0f;
                geomag(alat, alon, yrdec, f, magref, out);
            }
            a[i][j] = f;
        }
    }

    const float dx = xlon - static_cast<float>(lon);
    const float dy = xlat - static_cast<float>(lat);
    field = (a[3][3] * (1.0f - dy) + a[4][3] * dy) * (1.0f - dx) +
            (a[3][4] * (1.0f - dy) + a[4][4] * dy) * dx;
}
