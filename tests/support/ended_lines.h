// The lines of a program's output that end in '\n', each without it. Text
// after the last '\n' is no whole line and is left out.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> ended_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    for (std::size_t q; (q = text.find('\n', p)) != std::string::npos; p = q + 1)
        lines.push_back(text.substr(p, q - p));
    return lines;
}
