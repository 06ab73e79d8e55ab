// The cleaning statistics that tolvard prints at the end of a merge: six lines
// of a number and a text. Everything else in its output (the merge's own
// progress lines, the reference-field diagnostics) is passed over.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mrgreport {

struct CleaningLine {
    const char* text;       // as tolvard prints it, without the leading blank
    const char* label;      // what the report calls it
};

inline constexpr std::array<CleaningLine, 6> cleaning_lines = {{
    {"reset grav comparisons (t gap)", "gravity comparisons restarted (time gap)"},
    {"points removed due to manual flagging", "anomalies removed: flagged by hand"},
    {"points flagged exceeding deltagtotmax", "anomalies removed: total gravity jump (DGMAX)"},
    {"points flagged exceeding etvosmax", "anomalies removed: Eotvos jump (DEMAX)"},
    {"all grav anomalys below this speed removed", "speed limit, knots (SPDMIN)"},
    {"points flagged due to too slow speed", "anomalies removed: below the speed limit"},
}};

struct CleaningStats {
    std::string name;                                    // the file, as named
    std::array<std::string, cleaning_lines.size()> number;   // as printed; empty when not given
    int very_rapid_eotvos = 0;                           // " very rapidly changing eotvos" lines
    std::vector<std::string> notes;                      // stops and write errors, as printed
    bool merge_complete = false;
};

// Stops when the text holds none of the six lines.
CleaningStats parse_tolvard_log(std::string_view text, const std::string& name);

}  // namespace mrgreport
