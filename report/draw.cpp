// Escaping, number formatting and axis ticks for the page.
#include "draw.h"

#include <cmath>
#include <cstdio>

#include "utc.h"

namespace mrgreport {

// Turns text and numbers into pieces of markup for the page. escape() makes any bytes into
// HTML-safe UTF-8. put_coord and fixed format numbers, nice_ticks and time_ticks choose where the
// axis ticks go, and the label and duration helpers format times, the labels through
// records::utc_fields. The functions keep no state and do not depend on one another.
std::string escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto ch = static_cast<unsigned char>(s[i]);
        if (ch < 0x80) {
            switch (ch) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&#39;"; break;
                // Control characters and DEL become U+FFFD, the Unicode replacement character, so
                // that they cannot turn up as raw bytes in the page.
                default: out += (ch < 0x20 || ch == 0x7f) ? "\xEF\xBF\xBD" : std::string(1, static_cast<char>(ch));
            }
            ++i;
            continue;
        }
        // A UTF-8 sequence passes whole when it is well formed (no overlong
        // forms, no surrogates, nothing above U+10FFFF).
        std::size_t n = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC2 ? 2 : 0;
        if (ch > 0xF4) n = 0;
        // A sequence cut off by the end of the text is invalid.
        bool ok = n > 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok && n >= 3) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            // The second byte limits these four leads: after E0 a byte below A0 would be overlong,
            // after ED a byte from A0 up would be a surrogate, after F0 a byte below 90 would be
            // overlong, and after F4 a byte from 90 up would be above U+10FFFF.
            if (ch == 0xE0 && c1 < 0xA0) ok = false;
            if (ch == 0xED && c1 >= 0xA0) ok = false;
            if (ch == 0xF0 && c1 < 0x90) ok = false;
            if (ch == 0xF4 && c1 >= 0x90) ok = false;
        }
        if (ok) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            // Only the bad lead byte is replaced, and scanning resumes at the next byte, so each
            // of its stray continuation bytes also becomes one U+FFFD.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

void put_coord(std::string& out, double v) {
    if (!std::isfinite(v)) v = 0.0;
    // Rounds to tenths first. For example, 12.46 becomes 125 and is written "12.5", -3.04 becomes
    // -30 and is written "-3", and -0.04 rounds to 0 and is written "0" without a sign. A value
    // that is not finite is written as 0.
    long long tenths = std::llround(v * 10.0);
    if (tenths < 0) {
        out += '-';
        tenths = -tenths;
    }
    out += std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        out += '.';
        out += static_cast<char>('0' + tenths % 10);
    }
}

std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    // A result made only of '-', '0' and '.', such as "-0.00", loses its minus sign and becomes
    // "0.00".
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
    return s;
}

Ticks nice_ticks(double lo, double hi, int most) {
    Ticks t;
    if (!(hi > lo) || most < 1) return t;
    // Example: lo 0, hi 73, most 5 gives raw 14.6 and power 10. A step of 10 would need 7.3 ticks,
    // too many, so the step becomes 20 (3.65 ticks). That gives the ticks 0, 20, 40, 60 and 0
    // decimals.
    const double raw = (hi - lo) / static_cast<double>(most);
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    // If no multiplier fits, the loop ends with the step at ten times power.
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if ((hi - lo) / step <= static_cast<double>(most)) break;
    }
    // A step of 0.5 gives floor(-0.30) = -1, so 1 decimal, and any step from 1 up gives 0. The
    // 1e-9 keeps a step like 0.1 at one decimal if log10 comes out a little below its exact value.
    t.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    // Bounded: with values far larger than their spread, k + 1 may equal k.
    double k = std::ceil(lo / step - 1e-9);
    for (int n = 0; n <= most + 1 && k * step <= hi + step * 1e-9; ++n, k += 1.0) t.at.push_back(k * step);
    return t;
}

TimeTicks time_ticks(double t0, double t1, int most) {
    TimeTicks t;
    if (!(t1 > t0) || most < 1) return t;
    // The steps go from one minute up to 5000 days. If even the largest gives too many ticks, it
    // is used anyway.
    static constexpr double steps[] = {60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200,
                                       86400, 2 * 86400, 5 * 86400, 10 * 86400, 20 * 86400, 50 * 86400,
                                       100 * 86400, 200 * 86400, 500 * 86400, 1000 * 86400, 5000 * 86400};
    t.step = steps[sizeof steps / sizeof steps[0] - 1];
    for (double s : steps) {
        if ((t1 - t0) / s <= static_cast<double>(most)) {
            t.step = s;
            break;
        }
    }
    // Ticks are whole multiples of the step counted from time 0, so they fall on round UTC times.
    // Example: t0 1000, t1 5000, most 6 gives a step of 900 and ticks at 1800, 2700, 3600 and
    // 4500.
    double k = std::ceil(t0 / t.step);
    for (int n = 0; n <= most + 1 && k * t.step <= t1; ++n, k += 1.0) t.at.push_back(k * t.step);
    return t;
}

std::string clock_label(double t) {
    // floor keeps a fractional time in the second it lies in, also for times before 0.
    const records::UtcTime u = records::utc_fields(static_cast<std::int64_t>(std::floor(t)));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", u.hour, u.minute);
    return text;
}

std::string day_label(double t) {
    const records::UtcTime u = records::utc_fields(static_cast<std::int64_t>(std::floor(t)));
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d", u.month, u.day);
    return text;
}

std::string duration_text(double seconds) {
    const long long s = std::llround(seconds);
    // 3900 s gives 0 d, 1 h, 5 min and 0 s, written "1 h 05 min". Once hours are shown, the
    // seconds are dropped.
    const long long d = s / 86400, h = s % 86400 / 3600, m = s % 3600 / 60, r = s % 60;
    char text[64];
    if (d > 0)
        std::snprintf(text, sizeof text, "%lld d %lld h %02lld min", d, h, m);
    else if (h > 0)
        std::snprintf(text, sizeof text, "%lld h %02lld min", h, m);
    else if (m > 0)
        std::snprintf(text, sizeof text, "%lld min %02lld s", m, r);
    else
        std::snprintf(text, sizeof text, "%lld s", r);
    return text;
}

}  // namespace mrgreport
