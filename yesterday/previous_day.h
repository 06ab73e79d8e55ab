// The date of the day before a compact date token (1999jan03 -> 1999jan02).
#pragma once

#include <string>
#include <string_view>

struct PreviousDay {
    bool ok = false;
    std::string date;          // the answer in the argument's own form, when ok
    std::string month_text;    // the month characters as read, when not ok
};

PreviousDay previous_day(std::string_view arg);
