/*
 * Cuts fixed-column fields out of a line and reads them as numbers. columns gives the slice, and
 * scan, shared by both readers, skips blanks and records the sign, the digits and where a point
 * fell. int_field and fixed_field then build an int32 or a float from that record. An empty or
 * all-blank field reads 0, and any stray character yields nullopt.
 */
#include "fixcol.h"

#include <charconv>
#include <string>

namespace fixcol {

// A col below 1 or a width of 0 or less gives an empty view, as does a start past the line's end;
// substr clamps the width, so "abc" with col 2 and width 5 gives "bc".
std::string_view columns(std::string_view line, int col, int width) {
    if (col < 1 || width <= 0) return {};
    const auto first = static_cast<std::size_t>(col - 1);
    if (first >= line.size()) return {};
    return line.substr(first, static_cast<std::size_t>(width));
}

namespace {

// Sign, digits and at most one decimal point, blanks removed. Empty = nullopt.
struct Number {
    bool negative = false;
    std::string digits;   // digits before the point, then after it
    int fraction = -1;    // digits after the point; -1 = no point written
};

std::optional<Number> scan(std::string_view text, bool allow_point) {
    Number n;
    bool seen_sign = false, seen_digit = false;
    for (char c : text) {
        if (c == ' ') continue;
        // A sign counts only once, before any digit and before a point, so "1-2" and "+-3" both
        // fail.
        if ((c == '-' || c == '+') && !seen_sign && !seen_digit && n.fraction < 0) {
            seen_sign = true;
            n.negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            seen_digit = true;
            n.digits += c;
            if (n.fraction >= 0) ++n.fraction;
        } else if (c == '.' && allow_point && n.fraction < 0) {
            n.fraction = 0;
        } else {
            return std::nullopt;
        }
    }
    return n;
}

} // namespace

std::optional<std::int32_t> int_field(std::string_view line, int col, int width) {
    const auto n = scan(columns(line, col, width), false);
    if (!n) return std::nullopt;
    if (n->digits.empty()) return 0;
    std::int64_t v = 0;
    for (char c : n->digits) {
        v = v * 10 + (c - '0');
        // The bound is one past INT32_MAX, so -2147483648 survives until its sign is applied;
        // +2147483648 is then rejected below.
        if (v > 2147483648LL) return std::nullopt;
    }
    if (n->negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<float> fixed_field(std::string_view line, int col, int width, int decimals) {
    const auto n = scan(columns(line, col, width), true);
    if (!n) return std::nullopt;
    if (n->digits.empty()) return 0.0f;
    // Place the decimal point: as written, or before the last `decimals` digits.
    std::string whole = n->digits;
    const int frac = n->fraction >= 0 ? n->fraction : decimals;
    // Zeros pad the digits to frac+1 so the whole part has at least one digit: "5" with 4 decimals
    // becomes "00005" and then the text "0.0005".
    if (static_cast<int>(whole.size()) <= frac)
        whole.insert(0, static_cast<std::size_t>(frac + 1) - whole.size(), '0');
    std::string text = n->negative ? "-" : "";
    text += whole.substr(0, whole.size() - static_cast<std::size_t>(frac));
    text += '.';
    text += whole.substr(whole.size() - static_cast<std::size_t>(frac));
    float v = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

} // namespace fixcol
