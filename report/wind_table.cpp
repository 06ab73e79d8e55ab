// Reads the true wind out of sorvane's comma-separated table. Cells are plain
// (no quoting: sorvane writes numbers and times only); a line may end in CR LF.
#include "wind_table.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "stop.h"
#include "text_lines.h"
#include "utc.h"

namespace mrgreport {

namespace {

// Splits on every comma and trims each piece, so a line always yields at least one cell and n
// commas give n + 1 cells; "a,,b" has an empty middle cell, and a trailing comma adds an empty
// last one.
std::vector<std::string_view> cells(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::size_t from = 0;;) {
        const std::size_t comma = line.find(',', from);
        out.push_back(trim(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from)));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return out;
}

// Reads exactly n decimal digits starting at `at` into value. Returns false when the span runs
// past the end or holds a non-digit; value may then hold a partial number.
bool digits(std::string_view s, std::size_t at, std::size_t n, int& value) {
    if (at + n > s.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// A shown cell: printable and not too long for a message.
std::string shown(std::string_view s) {
    std::string out;
    for (char ch : s.substr(0, 40)) out += (ch >= ' ' && ch < 127) ? ch : '?';
    // A cell longer than 40 characters shows its first 40, then "..." inside the closing quote.
    // Bytes outside printable ASCII show as '?'.
    return "\"" + out + (s.size() > 40 ? "...\"" : "\"");
}

}  // namespace

bool parse_iso_time(std::string_view s, double& t) {
    records::UtcTime u;
    // The length test comes first so that the fixed positions 4 to 19 can be read. The shortest
    // form that passes, "2004-03-15T12:00:01Z", has exactly 20 characters.
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return false;
    if (!digits(s, 0, 4, u.year) || !digits(s, 5, 2, u.month) || !digits(s, 8, 2, u.day) ||
        !digits(s, 11, 2, u.hour) || !digits(s, 14, 2, u.minute) || !digits(s, 17, 2, u.second))
        return false;
    // Seconds stop at 59, so a leap second is refused.
    if (!records::valid_date(u.year, u.month, u.day) || u.hour > 23 || u.minute > 59 || u.second > 59) return false;
    double fraction = 0.0;
    std::size_t i = 19;
    // Each fractional digit adds a tenth of the previous weight, so ".25" gives 0.2 + 0.05. A
    // point with no digit after it is refused.
    if (s[i] == '.') {
        double scale = 0.1;
        ++i;
        const std::size_t first = i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10.0)
            fraction += scale * static_cast<double>(s[i] - '0');
        if (i == first) return false;
    }
    // The text must end in a single 'Z' right after the seconds or the fraction; an offset or any
    // further character fails.
    if (i + 1 != s.size() || s[i] != 'Z') return false;
    t = static_cast<double>(records::unix_seconds(u)) + fraction;
    return true;
}

WindTable parse_wind_table(std::string_view text, const std::string& name) {
    WindTable w;
    w.name = name;
    const std::string file = "wind table " + name;
    std::vector<std::string_view> header;
    std::size_t col_time = 0, col_speed = 0, col_dir = 0;
    long long line_no = 0;
    Lines lines(text);
    for (std::string_view line; lines.next(line);) {
        // Blank lines are counted too, so a message names the line as it stands in the file.
        ++line_no;
        if (trim(line).empty()) continue;
        const std::string where = file + ", line " + std::to_string(line_no);
        std::vector<std::string_view> row = cells(line);
        // cells never returns an empty vector, so an empty header means the first non-blank line
        // has not come yet. With a duplicated column name, the first one found is used.
        if (header.empty()) {
            header = row;
            const auto find = [&](const char* column) {
                for (std::size_t k = 0; k < header.size(); ++k)
                    if (header[k] == column) return k;
                stop(file + " has no column \"" + column + "\" in its header row " + shown(trim(line)) +
                     " (is it the output of sorvane -c?)");
            };
            col_time = find(wind_time_column);
            col_speed = find(wind_speed_column);
            col_dir = find(wind_direction_column);
            continue;
        }
        if (row.size() != header.size())
            stop(where + ": " + std::to_string(row.size()) + " cells, the header row has " +
                 std::to_string(header.size()));
        double t = 0.0;
        if (!parse_iso_time(row[col_time], t))
            stop(where + ": the time " + shown(row[col_time]) + " is not of the form YYYY-MM-DDThh:mm:ssZ");
        // A row counts once its time has parsed, even when both its speed and direction cells are
        // empty.
        ++w.rows;
        const auto value = [&](std::size_t k, Series& into) {
            // Nothing is stored for a missing value, so speed and direction may differ in length;
            // each stored value carries its own row's time.
            if (row[k].empty()) return;   // a missing value
            double v = 0.0;
            const auto [p, ec] = std::from_chars(row[k].data(), row[k].data() + row[k].size(), v);
            // The whole cell must be consumed, so "12 knots" fails. isfinite refuses "inf" and
            // "nan", which from_chars reads as numbers.
            if (ec != std::errc{} || p != row[k].data() + row[k].size() || !std::isfinite(v))
                stop(where + ": " + std::string(header[k]) + " " + shown(row[k]) + " is not a number");
            into.t.push_back(t);
            into.v.push_back(v);
        };
        value(col_speed, w.speed);
        value(col_dir, w.direction);
    }
    // Text with only blank lines stops here too.
    if (header.empty()) stop(file + " is empty: it has no header row");
    for (double& d : w.direction.v) {
        // fmod keeps the sign, so -90 becomes 270 after the correction below, and 720 becomes 0.
        d = std::fmod(d, 360.0);
        if (d < 0.0) d += 360.0;
    }
    return w;
}

}  // namespace mrgreport
