// The geomagnetic reference field: total intensity of the IGRF/DGRF models
// at sea level, from the coefficient files of the magfld directory.
//
//   fieldx  - the merge driver's entry: bilinear interpolation in the ship's
//             one-degree cell from a 6 x 6 cache of whole-degree grid points.
//   geomag  - the field at one point: picks and loads the model for the date.
//   magsyn  - the spherical-harmonic synthesis; leaves X, Y, Z and their
//             yearly rates in xyzval.
//
// Where the coefficient files are found: the directory named by the
// environment variable TOLVARD_MAGFLD when it is set; otherwise
// /usr/local/src/lib/MAGFLD/ first and then the copy installed with the suite.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Reference-field modes (keyword MAGREF).
inline constexpr std::int32_t magref_2001 = 0;  // every value at 2001.0, models to 2005
inline constexpr std::int32_t magref_date = 1;  // each value at its own yrdec, models to 2030

// Total intensity in nT at xlat (deg N), xlon (deg E, -180..180). In mode
// magref_2001 the field is evaluated at 2001.0 and `yrdec` is set to 2001.0
// whenever a grid point is computed; in mode magref_date it is evaluated at
// `yrdec`, which is left as passed. Messages go to `out`, then the run stops.
void fieldx(float xlat, float xlon, float& yrdec, float& field,
            std::int32_t magref = magref_2001, std::FILE* out = stdout);

// Total intensity f (nT) at geodetic alat (-90..90), alon (0..360 E), decimal
// year `date`, altitude 0 km. Loads the model for the date on first use and
// whenever the date leaves the loaded model's validity interval.
void geomag(float& alat, float& alon, float& date, float& f,
            std::int32_t magref = magref_2001, std::FILE* out = stdout);

// Spherical-harmonic synthesis. icoord 2: geocentric input (alt is the radius
// in km); any other value: geodetic (alt above the ellipsoid, km). colat and
// elong in degrees; gh, sv, ac point at the first main-field, secular-variation
// and acceleration coefficient; nmax, nsv, nac their highest degrees.
void magsyn(std::int32_t icoord, float date, float epoch, float alt, float colat, float elong,
            const float* gh, const float* sv, const float* ac,
            std::int32_t nmax, std::int32_t nsv, std::int32_t nac);

// X (north), Y (east), Z (down) in nT, then their yearly rates in nT/year,
// as left by the last magsyn call.
extern float xyzval[6];

// The path of coefficient file `name`: in $TOLVARD_MAGFLD when that is set;
// else in /usr/local/src/lib/MAGFLD/ if the file is there, else in the
// suite's installed copy if it is there; else the first of these.
std::string coefficient_path(const char* name);

// Highest degree magsyn accepts, and the size of each coefficient array.
inline constexpr std::int32_t maxdo = 30;
inline constexpr std::int32_t maxco = 6240;

// fieldx's grid cache, exposed so that tests can set and inspect it.
// a[i][j], i and j in 1..6 (index 0 unused): the total intensity at latitude
// lat1 + i - 3, longitude lon1 + j - 3; 0.0 marks a point not yet computed.
struct FieldGrid {
    float a[7][7] = {};
    std::int32_t lat1 = 0;
    std::int32_t lon1 = 0;
    float date1 = 0.0f;
    bool qfirst = true;
};
FieldGrid& fieldx_grid();

// Back to the state at program start: no model loaded, empty grid. For tests.
void geomag_reset();
void fieldx_reset();

// Number of model evaluations (calls of magsyn from geomag) so far.
std::int64_t geomag_evaluations();
