// Picks tolvard's cleaning statistics out of its standard output. Each line is
// free format: blanks, a number (a count, or the speed limit as a real), blanks,
// the text. A line that is not one of the six is passed over, so the progress
// lines and diagnostics around them do no harm; the last of each line counts.
#include "tolvard_log.h"

#include <charconv>

#include "stop.h"
#include "text_lines.h"

namespace mrgreport {

namespace {

bool is_number(std::string_view s) {
    double v = 0.0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc{} && p == s.data() + s.size() && v == v && v - v == 0.0;   // finite
}

bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

}  // namespace

CleaningStats parse_tolvard_log(std::string_view text, const std::string& name) {
    CleaningStats stats;
    stats.name = name;
    int found = 0;
    std::string last_stop;
    Lines lines(text);
    for (std::string_view whole; lines.next(whole);) {
        const std::string_view line = trim(whole);

        if (line == "merge complete") stats.merge_complete = true;
        if (line.size() > 28 && line.substr(line.size() - 28) == "very rapidly changing eotvos")
            ++stats.very_rapid_eotvos;
        if (starts_with(line, "STOP") || starts_with(line, "merge file write error") ||
            line.find("$$ STOP") != std::string_view::npos) {
            if (stats.notes.size() < 20) stats.notes.emplace_back(line.substr(0, 200));
            last_stop = std::string(line.substr(0, 200));
        }

        const std::size_t gap = line.find_first_of(" \t");
        if (gap == std::string_view::npos) continue;
        const std::string_view number = line.substr(0, gap);
        const std::string_view rest = trim(line.substr(gap));
        for (std::size_t k = 0; k < cleaning_lines.size(); ++k) {
            if (rest != cleaning_lines[k].text || !is_number(number)) continue;
            if (stats.number[k].empty()) ++found;
            stats.number[k] = std::string(number);
        }
    }
    if (found == 0)
        stop("tolvard output " + name + " holds no cleaning statistics" +
             (last_stop.empty() ? std::string(" (is it the standard output of tolvard?)")
                                : " (the merge stopped: " + last_stop + ")"));
    return stats;
}

}  // namespace mrgreport
