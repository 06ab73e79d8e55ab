// The magnetics reader: the next total field of the magnetics file, in nT,
// and the decimal year of its date for the reference field. The decimal year
// takes its century by its own pivot (51-99 -> 1900s, 00-50 -> 2000s) and
// divides the day of the year by 366 in every year.
#include <cstdio>

#include "series_walk.h"
#include "timeutil.h"

namespace {

void decimal_year(mrgcom& m, series_file& s)
{
    const std::int32_t iyear = s.cur.year;
    cljul(s.cur.month, s.cur.day, iyear, s.jday);
    std::fprintf(s.out, "iyrear == %d\n", iyear);
    if (iyear > 50) {
        m.yrdec = (static_cast<float>(iyear) + static_cast<float>(s.jday) / 366.0f) + 1900.0f;
        std::fprintf(s.out, "yrdec.gt.50 == %.5f\n", static_cast<double>(m.yrdec));
    } else {
        m.yrdec = (static_cast<float>(iyear) + static_cast<float>(s.jday) / 366.0f) + 2000.0f;
        std::fprintf(s.out, "yrdec.le.50 == %.5f\n", static_cast<double>(m.yrdec));
    }
}

const series_kind magnetics{"MAG ", "MAG: tz= ", "magnetics input file read error...merge aborted",
                            true, decimal_year};

} // namespace

void magtol(mrgcom& m, series_file& s)
{
    std::int32_t t = 0;
    tolts::value_group g;
    if (!series_next(m, s, magnetics, t, g)) {
        m.imgtim = time_exhausted;
        m.lmag = 0;
        return;
    }
    m.imgtim = t;
    m.imgval = g.value;
}
