/*
 * Turns a month and day into the day of year, adding a leap day from March when the year divides
 * by four.
 */
#include "timeutil.h"

void cljul(std::int32_t month, std::int32_t day, std::int32_t year, std::int32_t& jday) {
    static constexpr std::int32_t days_before[12] = {0, 31, 59, 90, 120, 151,
                                                     181, 212, 243, 273, 304, 334};
    // A month outside 1-12 adds nothing, so month 13, day 5 gives 5.
    jday = (month >= 1 && month <= 12 ? days_before[month - 1] : 0) + day;
    if (year % 4 == 0 && month >= 3) jday += 1;
}
