// Free-air gravity anomaly and its cleaning, in single precision in the order
// written (the merge file's values depend on it):
//   Eotvos  E = (7.50271 sin(course) cos(lat) + 0.00414931 V) V   mGal, V knots:
//           the first term is 2 w V cos(lat) sin(course) for the earth's rotation
//           w, the second V^2 / R, with V in knots;
//   GRS67   g0 = 978031.846 (1 + 0.005278895 sin^2 lat + 0.000023462 sin^4 lat),
//           978031.846 held as the float 978031.875;
//   anomaly (g - g0 + E) in 0.01 mGal, truncated toward zero.
// A value is compared with the one before only when that lies at most 60 s back.
#include "grvanm.h"

#include <cfloat>
#include <cstdint>
#include <math.h>

#include "toward_zero.h"

static_assert(FLT_EVAL_METHOD == 0, "every float operation must round to float");

float eotvos(float xlat, float crs, float spd) {
    const float flat = xlat * 0.017453292f;
    return (7.50271f * sinf(crs * 0.017453292f) * cosf(flat) + 0.00414931f * spd) * spd;
}

float grs67(float xlat) {
    const float flat = xlat * 0.017453292f;
    const float sinl = sinf(flat);
    const float sqsl = sinl * sinl;
    return ((sqsl * 0.005278895f + 1.0f) + (sqsl * 0.000023462f) * sqsl) * 978031.875f;
}

void grvanm(const mrgcom& m, grav_cleaning& g, std::int32_t (&mvalue)[mrg_values], std::FILE* out) {
    const float etvos = eotvos(m.xlat, m.crs, m.spd);
    const float gnorm = grs67(m.xlat);
    mvalue[3] = m.igvval;
    const float gtot = static_cast<float>(m.igvval);
    mvalue[4] = toward_zero(((gtot - gnorm) + etvos) * 100.0f);

    if (g.base_empty) {
        g.etvosold = etvos;
        g.gtotold = gtot;
        g.iresetgrav += 1;
        g.base_empty = false;
    }

    if (static_cast<std::int64_t>(m.mrgtim) - g.igravtimold <= 60) {
        if (m.igvflg == 1 && m.ignflg == 0 && mvalue[4] != missing_value) {
            mvalue[4] = missing_value;
            g.irmflag += 1;
        }
        if (fabsf(gtot - g.gtotold) > m.dgmax && mvalue[4] != missing_value) {
            g.irmgtot += 1;
            mvalue[4] = missing_value;
        }
        if (fabsf(gtot - g.gtotold) > m.dgmax / 2.0f && fabsf(etvos - g.etvosold) > m.demax / 2.0f &&
            mvalue[4] != missing_value) {
            g.irmgtot += 1;
            mvalue[4] = missing_value;
        }
        if (fabsf(etvos - g.etvosold) > m.demax && mvalue[4] != missing_value) {
            g.irmetvos += 1;
            mvalue[4] = missing_value;
            if (fabsf(etvos - g.etvosold) > 5.0f * m.demax)
                std::fprintf(out, "%12d %14.5f %14.5f very rapidly changing eotvos\n", m.mrgtim,
                             static_cast<double>(etvos), static_cast<double>(g.etvosold));
        }
    }
    if (m.spdavg < m.spdmin && mvalue[4] != missing_value) {
        mvalue[4] = missing_value;
        g.irmspd += 1;
    }

    g.etvosold = etvos;
    g.gtotold = gtot;
    g.igravtimold = m.mrgtim;
}
