// The navigation reader. Reads the navigation file's records (decoded by the
// records unit); pedigree records are skipped. Positions are minutes: latitude
// counted from the south pole, longitude east 0..21599, fractions in 0.0001
// minute. Arithmetic in single precision, conversions truncate toward zero,
// as the merge file's values depend on it.
#include "navtol.h"

#include <cfloat>
#include <math.h>

#include "records.h"
#include "stop.h"
#include "timeutil.h"

static_assert(FLT_EVAL_METHOD == 0, "every float operation must round to float");

namespace {

struct fix {
    bool header;
    std::int32_t time;
    records::Position pos;
};

// The next record, or false at the end of the file.
bool read_fix(navtol_state& s, RecordFile& nav, fix& f, std::FILE* out) {
    unsigned char rec[records::nav_reclen];
    const ReadStatus st = nav.read(s.nrec, rec);
    if (st == ReadStatus::end_of_file) return false;
    if (st == ReadStatus::error) stop("STOP - smooth navigation file read error", out);
    s.nrec += 1;
    const records::NavRecord r = records::decode_nav(rec);
    f = {records::is_pedigree(rec), r.time, r.pos};
    return true;
}

float lat_minutes(const fix& f) {
    return static_cast<float>(f.pos.nlatmn) + static_cast<float>(f.pos.nlatpm) * 0.0001f;
}
float lon_minutes(const fix& f) {
    return static_cast<float>(f.pos.nlonmn) + static_cast<float>(f.pos.nlonpm) * 0.0001f;
}
float lat_degrees(float minutes) { return minutes / 60.0f - 90.0f; }
float lon_degrees(float minutes) {
    float lon = minutes / 60.0f;
    if (lon > 180.0f) lon = lon - 360.0f;
    return lon;
}

// Toward zero, as the 16-bit fields take it. A value beyond 32 bits (a
// position extrapolated far along a segment) has no encoding and becomes 0,
// the result such a conversion has always had on this machine.
std::int16_t to_int16(float x) {
    if (!(x > -2147483648.0f && x < 2147483648.0f)) return 0;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(x));
}

// Seconds from `from` to `to`: two 32-bit times can lie further apart than 32 bits hold.
float seconds_between(std::int32_t from, std::int32_t to) {
    return static_cast<float>(std::int64_t{to} - std::int64_t{from});
}

void merge_complete(std::int32_t& ieof, std::FILE* out, const std::function<bool()>& before_complete) {
    ieof = 1;
    if (before_complete && !before_complete()) return;
    std::fputs("merge complete\n", out);
}

// Loads the end fix of the next segment and works out its course and speed.
// False at the end of the file.
bool load_end_fix(mrgcom& m, RecordFile& nav, std::FILE* out) {
    navtol_state& s = m.nav;
    fix f{};
    for (;;) {
        if (!read_fix(s, nav, f, out)) return false;
        if (f.header || f.time == s.iulast) continue;
        // A fix earlier than the last one would run the segment backwards in time.
        if (f.time < s.iulast) {
            timerp("NAV ", f.time, s.iulast, out);
            continue;
        }
        break;
    }
    s.iutim2 = f.time;
    s.iulast = f.time;
    s.plat2 = lat_minutes(f);
    s.plon2 = lon_minutes(f);
    s.nlatmn2 = f.pos.nlatmn;
    s.nlatpm2 = f.pos.nlatpm;
    s.nlonmn2 = f.pos.nlonmn;
    s.nlonpm2 = f.pos.nlonpm;

    s.dplat = s.plat2 - s.plat1;
    s.dplon = s.plon2 - s.plon1;
    if (s.dplon < -10800.0f)
        s.dplon = s.dplon + 21600.0f;   // the shorter way across 0 degrees
    else if (s.dplon > 10800.0f)
        s.dplon = s.dplon - 21600.0f;
    s.tmdiff = seconds_between(s.iutim1, s.iutim2);

    const float lat2 = lat_degrees(s.plat2);
    const float lon2 = lon_degrees(s.plon2);
    float diste = 0.0f, distn = 0.0f, tdist = 0.0f;
    comdi(s.xlatn, s.xlonn, lat2, lon2, diste, distn, tdist);
    s.xlatn = lat2;
    s.xlonn = lon2;

    if (distn != 0.0f && diste != 0.0f) {
        m.crs = 90.0f - atan2f(distn, diste) * 57.2958f;
        if (m.crs < 0.0f) m.crs = m.crs + 360.0f;
    } else if (distn == 0.0f && diste > 0.0f) {
        m.crs = 90.0f;
    } else if (distn == 0.0f && diste < 0.0f) {
        m.crs = 270.0f;
    } else if (diste == 0.0f && distn < 0.0f) {
        m.crs = 180.0f;
    } else {
        m.crs = 0.0f;
    }

    m.spd = tdist * 3600.0f / s.tmdiff;

    if (s.spdwin[0] == 0.0f) {
        for (std::int32_t i = 0; i < s.navg; ++i) s.spdwin[i] = m.spd;
    } else {
        for (std::int32_t i = 0; i + 1 < s.navg; ++i) s.spdwin[i] = s.spdwin[i + 1];
        s.spdwin[s.navg - 1] = m.spd;
    }
    float sum = 0.0f;
    for (std::int32_t i = 0; i < s.navg; ++i) sum = sum + s.spdwin[i];
    m.spdavg = sum / static_cast<float>(s.navg);
    return true;
}

} // namespace

void navtol(mrgcom& m, RecordFile& nav, std::int32_t& ieof, std::FILE* out,
            const std::function<bool()>& before_complete) {
    navtol_state& s = m.nav;
    ieof = 0;
    s.navg = 1;

    if (m.lbegin == 1) {
        s.nrec = 1;
        fix f{};
        do {
            if (!read_fix(s, nav, f, out)) stop("STOP - begin date/time not found in nav file", out);
        } while (f.header || f.time < m.ibgtim);
        m.nlatmn = f.pos.nlatmn;
        m.nlatpm = f.pos.nlatpm;
        m.nlonmn = f.pos.nlonmn;
        m.nlonpm = f.pos.nlonpm;
        s.iutim1 = f.time;
        s.plat1 = lat_minutes(f);
        s.plon1 = lon_minutes(f);
        m.xlat = lat_degrees(s.plat1);
        m.xlon = lon_degrees(s.plon1);
        s.xlatn = m.xlat;
        s.xlonn = m.xlon;
        m.mrgtim = s.iutim1;
        s.iulast = s.iutim1;
        s.iutim2 = 0;
        return;
    }

    if (s.iutim2 == 0 && !load_end_fix(m, nav, out)) {
        merge_complete(ieof, out, before_complete);
        return;
    }

    // An exhausted series waits at time_exhausted: that is no series time, and
    // with nothing else pending the next record is the next fix.
    if (m.nxttim < s.iutim2 && m.nxttim != time_exhausted) {
        if (m.nxttim > m.iedtim) {
            merge_complete(ieof, out, before_complete);
            return;
        }
        const float factor = (seconds_between(s.iutim2, m.nxttim) + s.tmdiff) / s.tmdiff;
        const float platc = s.plat1 + factor * s.dplat;
        m.nlatmn = to_int16(platc);
        m.nlatpm = to_int16((platc - static_cast<float>(m.nlatmn)) * 10000.0f);
        float plonc = s.plon1 + factor * s.dplon;
        if (plonc < 0.0f) plonc = plonc + 21600.0f;
        if (plonc >= 21600.0f) plonc = plonc - 21600.0f;
        m.nlonmn = to_int16(plonc);
        m.nlonpm = to_int16((plonc - static_cast<float>(m.nlonmn)) * 10000.0f);
        m.xlat = lat_degrees(platc);
        m.xlon = lon_degrees(plonc);
        m.mrgtim = m.nxttim;
        return;
    }

    if (s.iutim2 > m.iedtim) {
        merge_complete(ieof, out, before_complete);
        return;
    }
    m.mrgtim = s.iutim2;
    m.nlatmn = s.nlatmn2;
    m.nlatpm = s.nlatpm2;
    m.nlonmn = s.nlonmn2;
    m.nlonpm = s.nlonpm2;
    m.xlat = s.xlatn;
    m.xlon = s.xlonn;
    s.iutim1 = s.iutim2;
    s.plat1 = s.plat2;
    s.plon1 = s.plon2;
    s.iutim2 = 0;
}
