// Warning classification and the summary text. The known messages of the
// suite's programs get a name of their own; any other line that says
// "warning" is counted under its own text with the numbers taken out.
#include "summary.h"

#include <cctype>
#include <cstdio>

namespace underway {

namespace {

struct KnownWarning {
    const char* part;    // found anywhere in the line
    const char* kind;
};

const KnownWarning known[] = {
    {"GRAV FILE TIME ERROR", "GRAV FILE TIME ERROR: a gravity value not later than the one before it"},
    {"FILE TIME ERROR", "="},   // the line names the series: counted under its own text
    {"may not have the correct scale factor",
     "no gravity header given: the default header may not have the meter's scale factor"},
    {"Open Error", "calibration file not opened: default calibration used"},
    {"Wild count at record", "wild meter count (reading set void)"},
    {"huge time gap at record, v0, v0old", "huge time gap in the meter log (readings copied)"},
    {"time gap at: ", "gravity minute not written: time gap in its filter window"},
    {"void-value at: ", "gravity minute not written: void reading in its filter window"},
    {"checksum failures", ""},   // sorvane's closing count line: a figure, not a warning
};

bool contains_warning_word(std::string_view line) {
    std::string lower(line);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("warning") != std::string::npos;
}

// "<program>: line <n>: <what>": a program's report on one input line that
// it passed over.
bool names_an_input_line(std::string_view line) {
    const std::size_t colon = line.find(": line ");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(line[i]))) return false;
    std::size_t i = colon + 7;
    const std::size_t digits = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    return i > digits && line.substr(i, 2) == ": ";
}

std::string without_numbers(std::string_view line) {
    std::string out;
    bool in_number = false;
    for (char c : line) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!in_number) out += '#';
            in_number = true;
        } else {
            in_number = false;
            out += c;
        }
    }
    return out.substr(0, 100);
}

}  // namespace

void count_warnings(std::string_view messages, const std::string& stage, WarningCounts& counts) {
    std::size_t pos = 0;
    while (pos < messages.size()) {
        std::size_t end = messages.find('\n', pos);
        if (end == std::string_view::npos) end = messages.size();
        const std::string_view line = messages.substr(pos, end - pos);
        pos = end + 1;
        bool matched = false;
        for (const KnownWarning& w : known) {
            if (line.find(w.part) != std::string_view::npos) {
                if (std::string_view(w.kind) == "=")
                    counts[stage + ": " + without_numbers(line)]++;
                else if (*w.kind != '\0')
                    counts[stage + ": " + w.kind]++;
                matched = true;
                break;
            }
        }
        if (!matched && (contains_warning_word(line) || names_an_input_line(line))) {
            // A program that names itself needs no second name in the kind.
            std::string_view text = line;
            if (text.substr(0, stage.size() + 2) == stage + ": ") text.remove_prefix(stage.size() + 2);
            counts[stage + ": " + without_numbers(text)]++;
        }
    }
}

std::string format_summary(const std::string& header, const std::vector<StageReport>& stages,
                           const WarningCounts& warnings, const std::string& footer) {
    std::string s = header;
    for (const StageReport& st : stages) {
        char line[200];
        if (st.status == "skipped") {
            std::snprintf(line, sizeof line, "%-12s skipped  ", st.name.c_str());
            s += line + st.why + "\n";
            continue;
        }
        std::snprintf(line, sizeof line, "%-12s %-7s %7.2f s", st.name.c_str(), st.status.c_str(), st.seconds);
        s += line;
        if (!st.log.empty()) s += "   log: " + st.log;
        s += "\n";
        if (!st.why.empty()) s += "    " + st.why + "\n";
        for (const std::string& f : st.figures) s += "    " + f + "\n";
    }
    s += "\nwarnings printed by the programs, by kind:\n";
    if (warnings.empty()) s += "    none\n";
    for (const auto& [kind, n] : warnings) s += "  " + std::to_string(n) + " x " + kind + "\n";
    s += footer;
    return s;
}

}  // namespace underway
