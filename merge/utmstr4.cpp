// Unix seconds as the pedigree's UTC time text, e.g. 2001/01/01/1200:00.
#include "pedigree.h"

#include <ctime>

void utmstr4(std::string& str, std::int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (::gmtime_r(&tt, &tm) == nullptr) tm = std::tm{};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d/%02d%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    str.assign(buf);
}
