// Parsing TOLTS lines for the series readers. Data lines are read millions of
// times in a merge, so their integer fields go through a scanner of their own
// that applies the fixed-column integer rules (blanks skipped, one sign before
// the digits, nothing else) without building text; the tests hold it equal to
// fixcol::int_field. The rarer time-zone and header fields use fixcol directly.
#include "tolts_reader.h"


#include "fixcol.h"

namespace tolts {

std::string_view visible(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    // A line written with a DOS line end reads as the same line without it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > static_cast<std::size_t>(line_width)) line = line.substr(0, line_width);
    return line;
}

line_kind kind_of(std::string_view line) {
    if (line.find_first_not_of(' ') == std::string_view::npos) return line_kind::blank;
    if (line[0] != '#') return line_kind::data;
    if (line.substr(0, 4) == tz_tag) return line_kind::time_zone;
    return line_kind::comment;
}

namespace {

// The integer in columns col..col+width-1 of a line already cut to 79
// characters. The widths used here (at most 6) cannot overflow an int32.
inline bool int_at(std::string_view line, int col, int width, std::int32_t& out) {
    std::int32_t v = 0;
    bool negative = false, seen_sign = false, seen_digit = false;
    const auto first = static_cast<std::size_t>(col - 1);
    const std::size_t end = first + static_cast<std::size_t>(width) < line.size()
                                ? first + static_cast<std::size_t>(width)
                                : line.size();
    for (std::size_t i = first; i < end; ++i) {
        const char c = line[i];
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            seen_digit = true;
        } else if (c == ' ') {
            continue;
        } else if ((c == '-' || c == '+') && !seen_sign && !seen_digit) {
            seen_sign = true;
            negative = c == '-';
        } else {
            return false;
        }
    }
    out = negative ? -v : v;
    return true;
}

static_assert(date_width <= 9 && value_width <= 9, "fields must fit an int32 unchecked");

inline char char_at(std::string_view line, int col) {
    const auto i = static_cast<std::size_t>(col - 1);
    return i < line.size() ? line[i] : ' ';
}

} // namespace

bool parse_data_line(std::string_view line, data_line& out) {
    line = visible(line);
    bool ok = int_at(line, date_col, date_width, out.date);
    ok = int_at(line, date_col, 2, out.year) && ok;
    ok = int_at(line, date_col + 2, 2, out.month) && ok;
    ok = int_at(line, date_col + 4, 2, out.day) && ok;
    out.type = char_at(line, type_col);
    for (int k = 0; k < groups_per_line; ++k) {
        const int g = group_col + group_width * k;
        value_group& v = out.groups[static_cast<std::size_t>(k)];
        ok = int_at(line, g + hour_off - 1, 2, v.hour) && ok;
        ok = int_at(line, g + minute_off - 1, 2, v.minute) && ok;
        ok = int_at(line, g + second_off - 1, 2, v.second) && ok;
        ok = int_at(line, g + value_off - 1, value_width, v.value) && ok;
        v.flag = char_at(line, g + flag_off - 1);
    }
    return ok;
}

bool month_valid(const data_line& d) {
    return d.month >= 1 && d.month <= 12;
}

std::int32_t group_time(std::int32_t midnight, const value_group& g, std::int32_t offset) {
    // Unsigned arithmetic: dates from 2038 on wrap as the calendar routines' do.
    const std::uint32_t t = static_cast<std::uint32_t>(midnight) +
                            3600u * static_cast<std::uint32_t>(g.hour) +
                            60u * static_cast<std::uint32_t>(g.minute) +
                            static_cast<std::uint32_t>(g.second) +
                            static_cast<std::uint32_t>(offset);
    return static_cast<std::int32_t>(t);
}

std::optional<float> tz_hours(std::string_view line) {
    return fixcol::fixed_field(visible(line), tz_col, tz_width, tz_decimals);
}

std::int32_t tz_offset(float hours) {
    // A 6-column field holds at most 9999.99 hours: the product fits an int32.
    return static_cast<std::int32_t>(hours * 3600.0f);
}

bool is_meter_line(std::string_view line) {
    line = visible(line);
    return !line.empty() && line[0] == '#' &&
           fixcol::columns(line, meter_col, 5) == meter_tag;
}

std::optional<zero_reading> parse_zero_reading(std::string_view line) {
    line = visible(line);
    zero_reading z;
    const auto y = fixcol::int_field(line, zero_date_col, 2);
    const auto m = fixcol::int_field(line, zero_date_col + 2, 2);
    const auto d = fixcol::int_field(line, zero_date_col + 4, 2);
    const auto r = fixcol::fixed_field(line, zero_reading_col, zero_reading_width,
                                       zero_reading_decimals);
    if (!y || !m || !d || !r) return std::nullopt;
    z.year = *y;
    z.month = *m;
    z.day = *d;
    z.reading = *r;
    return z;
}

std::int32_t formula_type(std::string_view line) {
    const std::string_view f = fixcol::columns(visible(line), formula_col, formula_width);
    if (f == "1924") return 1;
    if (f == "1967") return 2;
    return 0;
}

} // namespace tolts
