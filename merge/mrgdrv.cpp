// The merge loop. Each pass fetches the next value of every series whose last
// value was used, takes the earliest pending series time, lets the navigation
// reader choose the record (that time between fixes, or the next fix), puts
// every pending value of the record's own time into it, and writes it. A
// pending value that does not match waits for the record of its time, so each
// value is used exactly once.
//   magnetics: total field and anomaly (total minus reference field) in 0.1 nT;
//   gravity:   total gravity and the cleaned free-air anomaly (grvanm).
#include "mrgdrv.h"

#include <cfloat>
#include <functional>

#include "grvanm.h"
#include "mrgcom.h"
#include "mrgwrite.h"
#include "navtol.h"
#include "partol.h"
#include "series.h"
#include "toward_zero.h"

static_assert(FLT_EVAL_METHOD == 0, "every float operation must round to float");

namespace {

constexpr int magnetics_diagnostics = 5;   // lines for the first magnetics values

void statistics(const mrgcom& m, const grav_cleaning& g, std::FILE* out) {
    std::fprintf(out, "%d reset grav comparisons (t gap)\n", g.iresetgrav);
    std::fprintf(out, "%d points removed due to manual flagging\n", g.irmflag);
    std::fprintf(out, "%d points flagged exceeding deltagtotmax\n", g.irmgtot);
    std::fprintf(out, "%d points flagged exceeding etvosmax\n", g.irmetvos);
    std::fprintf(out, "%.4f all grav anomalys below this speed removed\n",
                 static_cast<double>(m.spdmin));
    std::fprintf(out, "%d points flagged due to too slow speed\n", g.irmspd);
}

// Whether a series has a value for the record of time `mrgtim`. A series that
// is exhausted or was not given waits at time_exhausted; a record of that time
// (a fix there, with a later END) takes nothing from it.
bool pending(std::int32_t series_time, std::int32_t mrgtim) {
    return series_time == mrgtim && series_time != time_exhausted;
}

void write_error(int mstat, std::int32_t mrec, std::int32_t iumrg, std::FILE* out) {
    std::fprintf(out, "merge file write error (%4d) mrec=%6d unit =%3d\n", mstat, mrec, iumrg);
}

} // namespace

int mrgdrv(int argc, const char* const* argv, field_routine field, std::FILE* out, std::FILE* err) {
    mrgcom m;
    merge_files files;
    grav_cleaning g;
    std::int32_t mvalue[mrg_values] = {};
    std::int32_t ndiag = 0;
    std::int32_t ieof = 0;

    partol(m, files, argc, argv, out);
    std::fputs("begin merge\n===========\n", out);

    // Records are gathered and written a block at a time. The last block goes
    // out before the merge is reported complete, so that a failure there is
    // reported where a failed record write belongs: instead of completion.
    int status = 0;
    const std::function<bool()> write_last_records = [&]() {
        const int mstat = mrgflush(files.mrg);
        if (mstat == 0) return true;
        write_error(mstat, files.mrg.failed_record(), m.iumrg, out);
        status = 1;
        return false;
    };

    navtol(m, files.nav, ieof, out);
    while (ieof != 1) {
        if (m.ldep == 1) deptol(m, files.dep);
        if (m.lmag == 1) magtol(m, files.mag);
        if (m.lgrv == 1) grvtol(m, files.grv);

        m.nxttim = time_exhausted;
        if (m.idptim < m.nxttim) m.nxttim = m.idptim;
        if (m.imgtim < m.nxttim) m.nxttim = m.imgtim;
        if (m.igvtim < m.nxttim) m.nxttim = m.igvtim;

        if (m.lbegin == 1) {
            m.lbegin = 0;   // the first record was chosen at start-up
        } else {
            navtol(m, files.nav, ieof, out, write_last_records);
            if (ieof == 1) break;
        }

        if (pending(m.idptim, m.mrgtim)) {
            mvalue[0] = m.idpval;
            m.ldep = 1;
        } else {
            mvalue[0] = missing_value;
            m.ldep = 0;
        }

        if (pending(m.imgtim, m.mrgtim)) {
            mvalue[1] = toward_zero(static_cast<float>(m.imgval) * 10.0f);
            float fld = 0.0f;
            field(m.xlat, m.xlon, m.yrdec, fld, m.magref, out);
            mvalue[2] = toward_zero(static_cast<float>(mvalue[1]) - fld * 10.0f);
            if (ndiag < magnetics_diagnostics) {
                ndiag += 1;
                std::fprintf(err, " %.4f %.4f %.5f %.2f %d\n", static_cast<double>(m.xlat),
                             static_cast<double>(m.xlon), static_cast<double>(m.yrdec),
                             static_cast<double>(fld), mvalue[2]);
            }
            m.lmag = 1;
        } else {
            mvalue[1] = missing_value;
            mvalue[2] = missing_value;
            m.lmag = 0;
        }

        if (pending(m.igvtim, m.mrgtim)) {
            grvanm(m, g, mvalue, out);
            m.lgrv = 1;
        } else {
            mvalue[3] = missing_value;
            mvalue[4] = missing_value;
            m.lgrv = 0;
        }

        const int mstat = mrgwrite(files.mrg, m.mrec, m, mvalue);
        if (mstat != 0) {
            write_error(mstat, files.mrg.failed_record(), m.iumrg, out);
            status = 1;
            break;
        }
        m.mrec += 1;
    }

    // The merge may also end at start-up or after a failed write; what is
    // gathered still goes out, and a failure not yet reported is reported.
    if (status == 0) write_last_records();
    statistics(m, g, out);
    return status;
}
