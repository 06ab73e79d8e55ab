// The depth reader: the next depth of the depth file, in units of 0.075 m.
#include "series_walk.h"

namespace {

const series_kind depth{"DEP ", "DEP: tz= ", "depth input file read error...merge aborted", true, nullptr};

} // namespace

void deptol(mrgcom& m, series_file& s)
{
    std::int32_t t = 0;
    tolts::value_group g;
    if (!series_next(m, s, depth, t, g)) {
        m.idptim = time_exhausted;
        m.ldep = 0;
        return;
    }
    m.idptim = t;
    // Metres to 0.075 m, rounded half up; 0.075f is 0.0750000030.
    m.idpval = static_cast<std::int32_t>(static_cast<float>(g.value) / 0.075f + 0.5f);
}
