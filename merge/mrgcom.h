// The shared merge state: run parameters, unit numbers, the record being
// built and one pending value per series. The driver owns the one instance of
// a run and hands it to every routine it calls.
#pragma once

#include <cstdint>

#include "records.h"

// The pending time of a series that has no value left (2037-01-01 00:00:00),
// also the default end of the merge.
inline constexpr std::int32_t time_exhausted = records::end_of_time;
inline constexpr std::int32_t missing_value = records::missing;

// What the navigation reader keeps between calls: the current segment from
// the fix at its start (1) to the fix at its end (2), in minutes of the file's
// encoding, and the window of segment speeds.
struct navtol_state {
    std::int32_t nrec = 1;                   // next navigation record to read
    std::int32_t iutim1 = 0;                 // start fix
    float plat1 = 0.0f, plon1 = 0.0f;
    std::int32_t iutim2 = 0;                 // end fix; 0 = none loaded
    float plat2 = 0.0f, plon2 = 0.0f;
    std::int16_t nlatmn2 = 0, nlatpm2 = 0, nlonmn2 = 0, nlonpm2 = 0;   // its raw position
    std::int32_t iulast = 0;                 // time of the last accepted fix
    float dplat = 0.0f, dplon = 0.0f;        // segment displacement, minutes
    float tmdiff = 0.0f;                     // segment duration, seconds
    float xlatn = 0.0f, xlonn = 0.0f;        // last accepted fix, degrees
    static constexpr int max_navg = 10;
    float spdwin[max_navg] = {};             // last navg segment speeds
    std::int32_t navg = 1;
};

struct mrgcom {
    std::int32_t ibgtim = -999999999;        // begin time, Unix seconds
    std::int32_t iedtim = time_exhausted;    // end time, Unix seconds
    std::int32_t iumrg = 2;                  // the merge file's unit, named in its write-error message
    std::int32_t nxttim = 0;                 // earliest pending series time
    std::int32_t mrgtim = 0;                 // time of the record being built
    std::int16_t nlatmn = 0, nlatpm = 0, nlonmn = 0, nlonpm = 0;   // its position, navigation encoding
    std::int32_t mrec = 1;                   // next merge record to write
    std::int32_t ldep = 0, lmag = 0, lgrv = 0;                    // fetch flags
    std::int32_t idptim = time_exhausted, imgtim = time_exhausted, igvtim = time_exhausted;
    std::int32_t idpval = 0, imgval = 0, igvval = 0;             // 0.075 m, nT, mGal
    std::int32_t lbegin = 1;                 // 1 during the first pass only
    float xlat = 0.0f, xlon = 0.0f;          // record position, degrees; xlon in -180..180
    float yrdec = 0.0f;                      // decimal year of the magnetics value
    float crs = 0.0f;                        // course of the current navigation segment, degrees
    float spd = 0.0f;                        // its speed, knots
    std::int32_t nfftyp = 0;                 // gravity formula type from the gravity header
    float spdavg = 0.0f;                     // window mean speed, knots
    std::int32_t igvflg = 0;                 // 1: pending gravity value flagged bad by hand
    std::int32_t ignflg = 0;                 // IGNFLAGS: 1 = ignore manual flags
    float spdmin = 0.0f;                     // SPDMIN, knots
    float dgmax = 1000.0f;                   // DGMAX, mGal
    float demax = 1000.0f;                   // DEMAX, mGal
    std::int32_t magref = 0;                 // MAGREF: 0 = field at 2001.0, 1 = at each value's date
    navtol_state nav;                        // the navigation reader's own
};
