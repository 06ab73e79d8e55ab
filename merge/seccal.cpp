/*
 * Splits Unix seconds into calendar fields; a time before 1970 is converted forty years later.
 */
#include "timeutil.h"

#include "utc.h"

void seccal(std::int32_t& iyr, std::int32_t& mon, std::int32_t& iday, std::int32_t& ihr,
            std::int32_t& imin, std::int32_t& isec, std::int32_t itime) {
    std::int64_t t = itime;
    std::int32_t shift = 0;
    if (t < 0) {
        t += forty_year_shift;
        shift = 40;
    }
    const records::UtcTime u = records::utc_fields(t);
    // Years since 1900, minus the forty years added for a negative time.
    iyr = u.year - 1900 - shift;
    mon = u.month;
    iday = u.day;
    ihr = u.hour;
    imin = u.minute;
    isec = u.second;
}
