// Fixed-width fields and their trailing blanks.
#pragma once

#include <string_view>

// `s` without its trailing blanks.
inline std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
