#include "timeutil.h"

void calsec(std::int32_t iyr, std::int32_t mon, std::int32_t iday, std::int32_t ihr,
            std::int32_t imin, std::int32_t isec, std::int32_t& itime) {
    std::int32_t year = iyr;
    if (iyr < 50)
        year = iyr + 2000;
    else if (iyr < 100)
        year = iyr + 1900;
    std::int32_t jday = 0;
    cljul(mon, iday, iyr, jday);   // the year as passed, not as expanded
    std::uint32_t shift = 0;
    if (year < 1970) {
        year += 40;
        shift = static_cast<std::uint32_t>(forty_year_shift);
    }
    const std::int32_t days = (year - 1969) / 4 + jday - 1;
    // 32-bit arithmetic that wraps as 32-bit integers do, without overflow traps:
    // a date past 2038-01-19 03:14:07 comes out negative.
    const std::uint32_t t = static_cast<std::uint32_t>(year - 1970) * 31536000u +
                            static_cast<std::uint32_t>(days) * 86400u +
                            static_cast<std::uint32_t>(ihr) * 3600u +
                            static_cast<std::uint32_t>(imin) * 60u +
                            static_cast<std::uint32_t>(isec) - shift;
    itime = static_cast<std::int32_t>(t);
}
