#include "timeutil.h"

void seccal(std::int32_t& iyr, std::int32_t& mon, std::int32_t& iday, std::int32_t& ihr,
            std::int32_t& imin, std::int32_t& isec, std::int32_t itime) {
    std::int64_t t = itime;
    std::int32_t shift = 0;
    if (t < 0) {
        t += forty_year_shift;
        shift = 40;
    }
    // UTC breakdown from the day count (proleptic Gregorian calendar).
    std::int64_t days = t / 86400;
    std::int64_t secs = t % 86400;
    if (secs < 0) {
        secs += 86400;
        days -= 1;
    }
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);

    iyr = static_cast<std::int32_t>(y - 1900) - shift;
    mon = static_cast<std::int32_t>(m);
    iday = static_cast<std::int32_t>(d);
    ihr = static_cast<std::int32_t>(secs / 3600);
    imin = static_cast<std::int32_t>(secs % 3600 / 60);
    isec = static_cast<std::int32_t>(secs % 60);
}
