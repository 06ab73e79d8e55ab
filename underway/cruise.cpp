// Cruise-file parser: one "key = value" per line, "#" comments, blank lines.
// Every refusal names the file and line, so the operator edits the right line.
#include "cruise.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "stop.h"
#include "utc.h"

namespace underway {

namespace {

// The check a key's value must pass in check_value; every entry of rules names one.
enum class Kind { file, survey, magref, onoff, number, positive_int, threshold, date };

// A key in lower case with its check; find_rule compares keys exactly, so parse_cruise lowers the
// key before the lookup.
struct KeyRule {
    const char* key;
    Kind kind;
};

// Inputs first, then settings.
const KeyRule rules[] = {
    {"navigation", Kind::file},
    {"gps", Kind::file},
    {"depth", Kind::file},
    {"magnetics", Kind::file},
    {"gravity_log", Kind::file},
    {"calibration", Kind::file},
    {"gravity_header", Kind::file},
    {"comments", Kind::file},
    {"met", Kind::file},
    {"centrebeam", Kind::file},
    {"survey", Kind::survey},
    {"magref", Kind::magref},
    {"spdmin", Kind::number},
    {"dgmax", Kind::number},
    {"demax", Kind::number},
    {"ignflags", Kind::onoff},
    {"marvik_threshold", Kind::threshold},
    {"marvik_window", Kind::positive_int},
    {"gps_smoothing", Kind::positive_int},
    {"gps_interval", Kind::positive_int},
    {"gps_max_speed", Kind::threshold},
    {"gps_date", Kind::date},
};

// Walks rules in order and returns null for a key it does not hold, which parse_cruise turns into
// a stop naming the line.
const KeyRule* find_rule(const std::string& key) {
    for (const KeyRule& r : rules)
        if (key == r.key) return &r;
    return nullptr;
}

// Strips only spaces and tabs at both ends, so "  gps \t" becomes "gps"; a carriage return is not
// stripped, which is why parse_cruise drops one before trimming.
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

std::string where(const std::string& name, int line) {
    return name + ":" + std::to_string(line) + ": ";
}

// A plain decimal number, 0 or more: digits, at most one point, at most four
// decimals and six whole digits, which every receiving program reads exactly.
bool plain_number(const std::string& v) {
    // Counts digits before and after the point; any sign, blank or second point refuses at once,
    // so negative values never pass.
    std::size_t whole = 0, frac = 0;
    bool point = false;
    for (char c : v) {
        if (c == '.') {
            if (point) return false;
            point = true;
        } else if (c >= '0' && c <= '9') {
            (point ? frac : whole)++;
        } else {
            return false;
        }
    }
    // "12.5" gives 2 and 1 and passes; "." and "" give no digits and fail; ".5" and "5." pass;
    // "1234567" fails on seven whole digits.
    return whole + frac > 0 && whole <= 6 && frac <= 4;
}

// Up to six digits only, so stol always succeeds and stays in range; "007" passes, while "0" and
// "000" fail the test for a value above 0.
bool positive_integer(const std::string& v) {
    if (v.empty() || v.size() > 6) return false;
    for (char c : v)
        if (c < '0' || c > '9') return false;
    return std::stol(v) > 0;
}

// Returns normally when the value suits its kind; otherwise stops with the message prefixed by
// `at`.
void check_value(const KeyRule& rule, const std::string& value, const std::string& at) {
    switch (rule.kind) {
    case Kind::file:
        // Only the name is checked here; check_inputs later confirms that the file exists.
        if (value.find('\0') != std::string::npos) stop(at + rule.key + ": a file name holds a NUL byte");
        break;
    case Kind::survey:
        // An empty survey cannot reach this, since parse_cruise stops on an empty value first.
        if (value.size() > 8 ||
            !std::all_of(value.begin(), value.end(), [](unsigned char c) {
                return std::isalnum(c) || c == '-' || c == '_';
            }))
            stop(at + "survey wants 1 to 8 letters, digits, '-' or '_', not \"" + value + "\"");
        break;
    case Kind::magref:
        if (value != "date" && value != "2001")
            stop(at + "magref wants date or 2001, not \"" + value + "\"");
        break;
    case Kind::onoff:
        if (value != "on" && value != "off")
            stop(at + std::string(rule.key) + " wants on or off, not \"" + value + "\"");
        break;
    case Kind::number:
        if (!plain_number(value))
            stop(at + std::string(rule.key) +
                 " wants a number of 0 or more with at most 6 whole digits and 4 decimals, not \"" + value + "\"");
        break;
    case Kind::threshold:
        // A plain number that is not made only of '0' and '.', so "0.000" and "00" are refused and
        // "0.05" passes.
        if (!plain_number(value) || value.find_first_not_of("0.") == std::string::npos)
            stop(at + std::string(rule.key) +
                 " wants a number above 0 with at most 6 whole digits and 4 decimals, not \"" + value + "\"");
        break;
    case Kind::date: {
        // YYYY-MM-DD, a day that exists.
        const bool form = value.size() == 10 && value[4] == '-' && value[7] == '-' &&
                          std::all_of(value.begin(), value.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
        bool ok = form;
        if (form) {
            // valid_date decides whether the day exists, so "2023-02-29" is refused and
            // "2024-02-29" is accepted.
            ok = records::valid_date(std::stoi(value.substr(0, 4)), std::stoi(value.substr(5, 2)),
                                     std::stoi(value.substr(8, 2)));
        }
        if (!ok) stop(at + std::string(rule.key) + " wants a date YYYY-MM-DD, not \"" + value + "\"");
        break;
    }
    case Kind::positive_int:
        if (!positive_integer(value))
            stop(at + std::string(rule.key) + " wants a whole number from 1 to 999999, not \"" + value + "\"");
        break;
    }
}

}  // namespace

// The same file keys as in rules, walked in this order by check_inputs.
const char* const input_keys[] = {"navigation", "gps",         "depth",    "magnetics", "gravity_log",
                                  "calibration", "gravity_header", "comments", "met",       "centrebeam"};
// Taken from the array's size, so the count follows any key added to the list.
const int input_key_count = static_cast<int>(sizeof input_keys / sizeof input_keys[0]);

std::string Cruise::get(const std::string& key, const std::string& fallback) const {
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second.text;
}

// An absolute value is kept as written; a relative one is joined to the folder, e.g. folder
// "/data/c1" and "nav.txt" give "/data/c1/nav.txt", and no folder gives "./nav.txt".
std::string Cruise::path(const std::string& key) const {
    const auto it = values.find(key);
    if (it == values.end()) return "";
    const std::string& p = it->second.text;
    if (!p.empty() && p[0] == '/') return p;
    return (folder.empty() ? std::string(".") : folder) + "/" + p;
}

// Lines are split at '\n'; a last line with no newline is still read, and one trailing '\r' is
// dropped so CRLF files parse the same.
Cruise parse_cruise(std::string_view text, const std::string& name, const std::string& folder) {
    Cruise cruise;
    cruise.folder = folder;
    int line_no = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        const std::string at = where(name, line_no);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) stop(at + "a NUL byte: this is not a cruise file");
        // A "#" at the start of a line, or after a blank, begins a comment.
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A '#' inside a word, as in "a#b", stays part of the value; "gps = log.txt # main" is
            // cut to "gps = log.txt ".
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line = line.substr(0, i);
                break;
            }
        }
        const std::string content = trim(line);
        if (content.empty()) continue;
        // The first '=' splits the line, so a value may itself hold '='.
        const std::size_t eq = content.find('=');
        if (eq == std::string::npos) stop(at + "expected \"key = value\", found \"" + content + "\"");
        std::string key = trim(std::string_view(content).substr(0, eq));
        const std::string value = trim(std::string_view(content).substr(eq + 1));
        // Only the key is lowered: "GPS" matches gps, while values keep their case.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const KeyRule* rule = find_rule(key);
        if (rule == nullptr) stop(at + "unknown key \"" + key + "\"");
        if (value.empty()) stop(at + key + " has no value");
        // A repeated key stops, naming the line where it was first given rather than keeping
        // either value.
        const auto earlier = cruise.values.find(key);
        if (earlier != cruise.values.end())
            stop(at + key + " is given a second time (first on line " + std::to_string(earlier->second.line) + ")");
        check_value(*rule, value, at);
        cruise.values[key] = CruiseValue{value, line_no};
    }
    // Checked only after every line is read, so the survey may stand anywhere in the file.
    if (!cruise.has("survey")) stop(name + ": no survey id (a line \"survey = ID\")");
    // The message names the gps line and points to the navigation line.
    if (cruise.has("navigation") && cruise.has("gps"))
        stop(where(name, cruise.values.at("gps").line) +
             "give either navigation or gps, not both (navigation is on line " +
             std::to_string(cruise.values.at("navigation").line) + ")");
    return cruise;
}

// Stops at the first missing or irregular input, in input_keys order.
void check_inputs(const Cruise& cruise, const std::string& name) {
    for (int i = 0; i < input_key_count; ++i) {
        const std::string key = input_keys[i];
        if (!cruise.has(key)) continue;
        const std::string p = cruise.path(key);
        const std::string at = where(name, cruise.values.at(key).line);
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0)
            stop(at + key + " file " + p + ": " + std::strerror(errno));
        // Refuses a directory or device even though stat succeeded on it.
        if (!S_ISREG(st.st_mode)) stop(at + key + " file " + p + " is not a regular file");
    }
}

// "5" becomes "5."; "2.5" and ".5" already hold a point and are returned unchanged.
std::string tolvard_number(const std::string& text) {
    return text.find('.') == std::string::npos ? text + "." : text;
}

}  // namespace underway
