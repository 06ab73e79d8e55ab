// The four-digit form is the token's own layout: year in characters 1-4,
// month name in 5-7, day in 8-9. The two-digit form of the usage line (99jan03,
// exactly 7 characters with a month name in 3-5) is read too and answered in
// the same form. Leap years are every fourth year with no century rule, and
// days past the month's end are accepted as written (1999feb31 -> 1999feb30).
#include "previous_day.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const month_names[13] = {"illegal month", "jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};

// Characters first..first+count-1 (from 0) of the argument as a terminated
// string, cut at the argument's end so nothing past it is ever read.
std::string field(std::string_view arg, std::size_t first, std::size_t count) {
    if (first >= arg.size()) return {};
    return std::string(arg.substr(first, count));
}

int month_index(const std::string& name) {
    for (int i = 0; i < 13; ++i)
        if (name == month_names[i]) return i;
    return -1;
}

} // namespace

PreviousDay previous_day(std::string_view arg) {
    const bool two_digit = arg.size() == 7 && month_index(field(arg, 2, 3)) > 0;
    const std::size_t year_width = two_digit ? 2 : 4;

    const std::string year_text = field(arg, 0, year_width);
    const std::string month_text = field(arg, year_width, 3);
    const std::string day_text = field(arg, year_width + 3, 2);

    PreviousDay result;
    long year = std::atol(year_text.c_str());
    int month = month_index(month_text);
    long day = std::atol(day_text.c_str());
    if (month < 1) {
        result.month_text = month_text;
        return result;
    }

    int month_length[13] = {99, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year % 4 == 0) month_length[2] = 29;

    day = day - 1;
    if (day < 1) {
        month = month - 1;
        day = month_length[month];
    }
    if (month < 1) {
        month = 12;
        day = month_length[12];
        year = year - 1;
    }
    if (year < 0) year = 99;

    char buf[64];
    std::snprintf(buf, sizeof buf, "%02ld%3s%02ld", year, month_names[month], day);
    result.ok = true;
    result.date = buf;
    return result;
}
