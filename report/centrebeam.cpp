// Reads centre-beam records back from marvik's output. A line that starts with
// a digit is a record marvik kept; "#" and a digit, one it rejected. The time
// comes from the leading field (date and time of day, blank separated); the
// depth field follows marvik's own rule: blanks or tabs, an optional "-",
// digits with at most one point, nothing after them.
#include "centrebeam.h"

#include <charconv>
#include <cmath>

#include "stop.h"
#include "text_lines.h"
#include "utc.h"

namespace mrgreport {

namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

std::string_view skip_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// "YYYYMMDD hhmmss[.fff]" at the start of the leading field.
bool record_time(std::string_view field, double& t) {
    field = skip_blanks(field);
    if (field.size() < 15) return false;
    int n[6] = {};
    const std::size_t at[6] = {0, 4, 6, 9, 11, 13};
    const std::size_t width[6] = {4, 2, 2, 2, 2, 2};
    for (int k = 0; k < 6; ++k) {
        for (std::size_t i = at[k]; i < at[k] + width[k]; ++i) {
            if (!is_digit(field[i])) return false;
            n[k] = n[k] * 10 + (field[i] - '0');
        }
    }
    if (field[8] != ' ' && field[8] != '\t') return false;
    records::UtcTime u{n[0], n[1], n[2], n[3], n[4], n[5]};
    if (!records::valid_date(u.year, u.month, u.day) || u.hour > 23 || u.minute > 59 || u.second > 59) return false;
    double fraction = 0.0;
    std::size_t i = 15;
    if (i < field.size() && field[i] == '.') {
        double scale = 0.1;
        for (++i; i < field.size() && is_digit(field[i]); ++i, scale /= 10.0)
            fraction += scale * static_cast<double>(field[i] - '0');
    }
    if (i < field.size() && field[i] != ' ' && field[i] != '\t') return false;
    t = static_cast<double>(records::unix_seconds(u)) + fraction;
    return true;
}

bool record_depth(std::string_view field, double& depth) {
    field = skip_blanks(field);
    std::string_view number = field;
    if (!field.empty() && field.front() == '-') field.remove_prefix(1);
    if (field.empty()) return false;
    int points = 0, figures = 0;
    for (char ch : field) {
        if (ch == '.') {
            if (++points > 1) return false;
        } else if (is_digit(ch)) {
            ++figures;
        } else {
            return false;
        }
    }
    if (figures == 0) return false;
    const auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), depth);
    return ec == std::errc{} && p == number.data() + number.size() && std::isfinite(depth);
}

}  // namespace

CentreBeam parse_centrebeam(std::string_view text, const std::string& name) {
    CentreBeam cb;
    cb.name = name;
    long long line_no = 0;
    Lines lines(text);
    for (std::string_view line; lines.next(line);) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const bool rejected = line.size() > 1 && line[0] == '#' && is_digit(line[1]);
        if (rejected) line.remove_prefix(1);
        if (line.empty() || !is_digit(line[0])) continue;

        const std::string where = "centre-beam file " + cb.name + ", line " + std::to_string(line_no);
        const std::string_view lead = line.substr(0, 25);
        const std::string_view field = line.size() > 25 ? line.substr(25) : std::string_view();
        double t = 0.0, depth = 0.0;
        const bool timed = record_time(lead, t);
        const bool deep = record_depth(field, depth);
        if (rejected) {
            // A comment that happens to start with a digit is no record: pass it over.
            if (!timed) continue;
            if (!deep) {
                ++cb.rejected_unreadable;
                continue;
            }
            cb.rejected.t.push_back(t);
            cb.rejected.v.push_back(depth);
            continue;
        }
        if (!timed) stop(where + ": no date and time (YYYYMMDD hhmmss.sss) in columns 1-25");
        if (!deep) stop(where + ": no depth in columns 26 on");
        cb.kept.t.push_back(t);
        cb.kept.v.push_back(depth);
    }
    if (cb.kept.empty() && cb.rejected.empty())
        stop("centre-beam file " + name + " holds no centre-beam records (is it the output of marvik?)");
    return cb;
}

}  // namespace mrgreport
