// Decoding of the GGA, RMC and ZDA sentences of NMEA 0183:
//   $ttGGA,hhmmss.ss,ddmm.mmmm,N|S,dddmm.mmmm,E|W,quality,...*hh
//   $ttRMC,hhmmss.ss,A|V,ddmm.mmmm,N|S,dddmm.mmmm,E|W,knots,course,ddmmyy,...*hh
//   $ttZDA,hhmmss.ss,dd,mm,yyyy,zone hours,zone minutes*hh
// The checksum is the XOR of every byte between "$" and "*", written as two
// hex digits of either case; a sentence without "*" is taken unchecked.
// Fields the import does not use (satellites, speed, course, zone) are not
// read, so they may hold anything.
#include "nmea.h"

#include <cstring>

#include "utc.h"

namespace navimport {

namespace {

// Fields past the 24th are not split out, and any text after the 24th field is ignored.
constexpr int max_fields = 24;

struct Fields {
    std::string_view f[max_fields];
    int n = 0;
};

bool digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Digits only, at least one, at most 9: the value; otherwise -1.
int whole(std::string_view s) {
    // At most nine digits, so the value always fits in an int.
    if (s.empty() || s.size() > 9) return -1;
    int v = 0;
    for (const char c : s) {
        if (!digit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Callers guarantee s holds at least at + 2 bytes.
int two_digits(std::string_view s, std::size_t at) {
    if (!digit(s[at]) || !digit(s[at + 1])) return -1;
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// "hhmmss" with an optional fraction of a second after a point.
bool time_of_day(std::string_view s, std::int32_t& ms) {
    if (s.size() < 6) return false;
    const int h = two_digits(s, 0), m = two_digits(s, 2), sec = two_digits(s, 4);
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return false;
    int frac = 0;
    // Digits after the point are weighted 100, 10, 1 and then 0, so only milliseconds count. For
    // example, "123456.789" gives (12*3600 + 34*60 + 56)*1000 + 789 = 45296789 ms. A bare trailing
    // point is accepted.
    if (s.size() > 6) {
        if (s[6] != '.') return false;
        int scale = 100;
        for (std::size_t i = 7; i < s.size(); ++i) {
            if (!digit(s[i])) return false;
            frac += (s[i] - '0') * scale;
            scale /= 10;
        }
    }
    ms = ((h * 60 + m) * 60 + sec) * 1000 + frac;
    return true;
}

// "dddmm.mmmm" with its hemisphere letter: degrees, negative south or west.
bool coordinate(std::string_view s, std::string_view hemi, char plus, char minus, int max_degrees,
                double& value) {
    if (hemi.size() != 1 || (hemi[0] != plus && hemi[0] != minus)) return false;
    const std::size_t point = s.find('.');
    const std::string_view ip = s.substr(0, point);
    // Three to five digits before the point cover "dmm" through "dddmm". The last two digits are
    // always the whole minutes.
    if (ip.size() < 3 || ip.size() > 5) return false;
    const int i = whole(ip);
    if (i < 0) return false;
    const int degrees = i / 100;
    const int minutes = i % 100;
    double fraction = 0.0;
    if (point != std::string_view::npos) {
        const std::string_view fp = s.substr(point + 1);
        if (fp.empty() || fp.size() > 12) return false;
        double scale = 0.1;
        for (const char c : fp) {
            if (!digit(c)) return false;
            fraction += (c - '0') * scale;
            scale /= 10.0;
        }
    }
    if (minutes > 59) return false;
    // For example, "4807.038" gives 48 + 7.038/60 ≈ 48.1173 degrees.
    const double v = degrees + (minutes + fraction) / 60.0;
    if (v > max_degrees) return false;
    value = hemi[0] == minus ? -v : v;
    return true;
}

bool position(const Fields& fl, int at, Sentence& s) {
    if (fl.n < at + 4) return false;
    if (!coordinate(fl.f[at], fl.f[at + 1], 'N', 'S', 90, s.lat)) return false;
    if (!coordinate(fl.f[at + 2], fl.f[at + 3], 'E', 'W', 180, s.lon)) return false;
    // A longitude of exactly 180 E or W becomes -180, so longitudes stay in -180..180.
    if (s.lon == 180.0) s.lon = -180.0;
    s.has_position = true;
    return true;
}

// Each sub-parser marks the sentence malformed first and sets its kind only at the end, so every
// early return leaves it malformed. A GGA with quality 0 may have an empty time and is then
// untimed; a valid one needs both time and position.
void gga(const Fields& fl, Sentence& s) {
    s.kind = Kind::malformed;
    if (fl.n < 7) return;
    const int quality = whole(fl.f[6]);
    if (quality < 0) return;
    s.valid = quality > 0;
    if (!fl.f[1].empty() || s.valid) {
        if (!time_of_day(fl.f[1], s.tod_ms)) return;
        s.has_time = true;
    }
    if (s.valid && !position(fl, 2, s)) return;
    s.kind = Kind::gga;
}

void rmc(const Fields& fl, Sentence& s) {
    s.kind = Kind::malformed;
    // Field 2 must be exactly A or V. Only an A sentence is checked for position and date, so a V
    // with empty fields still counts as an RMC.
    if (fl.n < 10 || fl.f[2].size() != 1 || (fl.f[2][0] != 'A' && fl.f[2][0] != 'V')) return;
    s.valid = fl.f[2][0] == 'A';
    if (!fl.f[1].empty() || s.valid) {
        if (!time_of_day(fl.f[1], s.tod_ms)) return;
        s.has_time = true;
    }
    if (s.valid) {
        if (!position(fl, 3, s)) return;
        const std::string_view d = fl.f[9];
        if (d.size() != 6) return;
        const int dd = two_digits(d, 0), mm = two_digits(d, 2), yy = two_digits(d, 4);
        if (dd < 0 || mm < 0 || yy < 0) return;
        s.day = dd;
        s.month = mm;
        s.year = rmc_century_year(yy);
        if (!records::valid_date(s.year, s.month, s.day)) return;
        s.has_date = true;
    }
    s.kind = Kind::rmc;
}

void zda(const Fields& fl, Sentence& s) {
    s.kind = Kind::malformed;
    if (fl.n < 5 || !time_of_day(fl.f[1], s.tod_ms)) return;
    // The day and month may have one or two digits, but the year must have four. The zone fields
    // are never read.
    if (fl.f[2].size() > 2 || fl.f[3].size() > 2 || fl.f[4].size() != 4) return;
    s.day = whole(fl.f[2]);
    s.month = whole(fl.f[3]);
    s.year = whole(fl.f[4]);
    if (s.day < 0 || s.month < 0 || s.year < 0 || !records::valid_date(s.year, s.month, s.day)) return;
    // A ZDA is always timed, dated and valid. It carries no position; select_fixes skips ZDA
    // sentences.
    s.has_time = true;
    s.has_date = true;
    s.valid = true;
    s.kind = Kind::zda;
}

}  // namespace

// Two-digit years from 80 are the 1900s and the rest are the 2000s: 99 gives 1999, 05 gives 2005.
int rmc_century_year(int yy) { return yy >= 80 ? 1900 + yy : 2000 + yy; }

Sentence parse_sentence(std::string_view line) {
    Sentence s;
    // One trailing CR is dropped, so logs with CRLF line ends parse the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Text before the first "$" is ignored. A line with no "$" comes back as a default Sentence.
    const void* dollar = line.empty() ? nullptr : std::memchr(line.data(), '$', line.size());
    if (dollar == nullptr) return s;
    std::string_view body = line.substr(static_cast<std::size_t>(static_cast<const char*>(dollar) - line.data()) + 1);

    const std::size_t star = body.find('*');
    if (star != std::string_view::npos) {
        std::string_view tail = body.substr(star + 1);
        while (!tail.empty() && (tail.back() == ' ' || tail.back() == '\t')) tail.remove_suffix(1);
        unsigned sum = 0;
        for (std::size_t i = 0; i < star; ++i) sum ^= static_cast<unsigned char>(body[i]);
        if (tail.size() != 2 || hex_value(tail[0]) < 0 || hex_value(tail[1]) < 0 ||
            static_cast<unsigned>(hex_value(tail[0]) * 16 + hex_value(tail[1])) != sum) {
            s.kind = Kind::bad_checksum;
            return s;
        }
        s.checksum = true;
        body = body.substr(0, star);
    }

    Fields fl;
    std::size_t from = 0;
    while (fl.n < max_fields) {
        const std::size_t comma = body.find(',', from);
        fl.f[fl.n++] = body.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }

    s.kind = Kind::other;
    const std::string_view address = fl.f[0];
    // The address must be two talker characters plus a three-letter type, whatever the talker. Any
    // other address, or any other type, counts as an "other" sentence.
    if (address.size() != 5) return s;
    const std::string_view type = address.substr(2);
    if (type == "GGA") gga(fl, s);
    else if (type == "RMC") rmc(fl, s);
    else if (type == "ZDA") zda(fl, s);
    return s;
}

}  // namespace navimport
