// gencruise: the bundled sample regenerates byte for byte, and every file it
// writes is valid by its own format and consistent with the navigation; the
// generator never writes over a file unless told to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "line_checksum.h"
#include "run_program.h"

namespace {

const char* const kinds[] = {"navigation.nav", "depth.tolts",   "magnetics.tolts", "gravity.log",
                             "arvo.met",       "centrebeam.txt", "BGM3_calibrations", "gps.nmea"};

// Converts a UTC calendar time to seconds since the epoch with timegm, which ignores the local
// zone. tm_year counts from 1900 and tm_mon from 0, so utc(1996, 9, 10) is midnight at the start
// of 10 September 1996.
std::int64_t utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&tm));
}

// The inverse of utc: it splits seconds since the epoch into UTC calendar fields with gmtime_r,
// filling a local tm.
std::tm civil(std::int64_t t) {
    const auto tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    return tm;
}

// An unreadable or missing file yields no lines, because the stream fails on the first getline. A
// carriage return at the end of a line stays in that line.
std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Empty text is not digits, so a field cut short fails the format checks instead of passing them.
bool digits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads two bytes big-endian and reinterprets them as a signed 16-bit number, so bytes 0xFF 0xFE
// give -2. Bytes at and at+1 must exist.
int be16(const std::string& s, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(
        (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1])));
}

// Reads four bytes big-endian, first byte highest, as a signed 32-bit number.
std::int64_t be32(const std::string& s, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u = (u << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(u);
}

// getline drops a trailing empty field but keeps inner ones. So "a,,b" gives three fields, and
// "a,b," gives two.
std::vector<std::string> comma_fields(const std::string& text) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// Runs the built generator with only the arguments set, leaving the other run options at their
// defaults.
RunResult gencruise(const std::vector<std::string>& args) {
    RunOptions o;
    o.args = args;
    return run_program(GENCRUISE_PATH, o);
}

// One cruise to check: how it was made and what it must hold.
struct Cruise {
    // The test appends its own --out folder to these arguments.
    std::vector<std::string> args;   // without --out
    // Seconds since the epoch, UTC.
    std::int64_t begin, end;         // first and last fix
    // The magnetometer clock's offset as its #%tz line must state it, in hundredths of an hour:
    // --mag-tz 5 gives 500.
    int tz_hundredths;
    // Whether the track must cross the 0/360 meridian. This also picks the regional magnetic field
    // the values must lie near.
    bool meridian;
    std::int64_t gps_end = 0;        // last second of the GPS log; 0: the last fix
};

// One navigation record, decoded.
struct Fix {
    std::int64_t t;
    double lat, lon;   // degrees, lon 0..360
    // The record's whole minutes of longitude, as stored.
    int lon_minutes;
};

// --- navigation -----------------------------------------------------------

std::vector<Fix> check_navigation(const std::string& path, const Cruise& c) {
    const std::string nav = read_file(path);
    // Navigation records are a fixed 38 bytes each. A trailing partial record is reported here and
    // is then left out of the loop below.
    EXPECT_EQ(nav.size() % 38, 0u);
    std::vector<Fix> fixes;
    bool in_data = false, saw_end = false;
    for (std::size_t at = 0; at + 38 <= nav.size(); at += 38) {
        const std::string rec = nav.substr(at, 38);
        // Pedigree records start with "##" and must all come before the first fix. One of them
        // must begin "##*end".
        if (rec[0] == '#') {
            EXPECT_FALSE(in_data) << "pedigree record after the fixes at byte " << at;
            EXPECT_EQ(rec.substr(0, 2), "##");
            if (rec.rfind("##*end", 0) == 0) saw_end = true;
            continue;
        }
        in_data = true;
        // A data record holds 8 blanks, a 4-byte time at byte 8, latitude minutes and
        // ten-thousandths at 12 and 14, and longitude at 16 and 18. Bytes 20 to 37 are zero.
        EXPECT_EQ(rec.substr(0, 8), std::string(8, ' '));
        EXPECT_EQ(rec.substr(20), std::string(18, '\0'));
        const int latmn = be16(rec, 12), latpm = be16(rec, 14);
        const int lonmn = be16(rec, 16), lonpm = be16(rec, 18);
        // Latitude counts minutes from the south pole, up to 10800 (180 × 60). Longitude minutes
        // run up to 21599, just under 360 × 60.
        EXPECT_TRUE(latmn >= 0 && latmn <= 10800 && latpm >= 0 && latpm <= 9999) << at;
        EXPECT_TRUE(lonmn >= 0 && lonmn <= 21599 && lonpm >= 0 && lonpm <= 9999) << at;
        // Worked example: latmn 8100 and latpm 5000 give 8100.5 / 60 - 90 = 45.0083 degrees north.
        fixes.push_back({be32(rec, 8), (latmn + latpm / 10000.0) / 60.0 - 90.0,
                         (lonmn + lonpm / 10000.0) / 60.0, lonmn});
    }
    EXPECT_TRUE(saw_end);
    // One fix per minute, both ends included. A one-day cruise has 86400 / 60 + 1 = 1441 fixes.
    EXPECT_EQ(fixes.size(), static_cast<std::size_t>((c.end - c.begin) / 60 + 1));
    std::set<std::pair<int, int>> cells;
    bool crossed = false;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        // Fix times leave no gaps: fix i falls exactly i minutes after the first.
        EXPECT_EQ(fixes[i].t, c.begin + 60 * static_cast<std::int64_t>(i));
        cells.insert({static_cast<int>(std::floor(fixes[i].lat)), static_cast<int>(std::floor(fixes[i].lon))});
        if (i == 0) continue;
        // A step over 180 degrees is a wrap across 0/360, so it is brought back by a full turn.
        // From 359.9 to 0.1, dlon -359.8 becomes +0.2.
        double dlon = fixes[i].lon - fixes[i - 1].lon;
        if (std::fabs(dlon) > 180.0) {
            crossed = true;
            dlon -= std::copysign(360.0, dlon);
        }
        // Degrees times 60 gives nautical miles, with east scaled by cos(latitude). Miles per
        // minute times 60 gives knots, which must stay under 13.
        const double dn = (fixes[i].lat - fixes[i - 1].lat) * 60.0;
        const double de = dlon * 60.0 * std::cos(fixes[i].lat * M_PI / 180.0);
        const double knots = std::hypot(dn, de) * 60.0;
        EXPECT_LT(knots, 13.0) << "fix " << i;
    }
    EXPECT_GE(cells.size(), 3u) << "the track crosses whole-degree cells";
    // A cruise not asked for --meridian must never wrap, and one that was asked must wrap at least
    // once.
    EXPECT_EQ(crossed, c.meridian) << "crossing of the 0/360 meridian";
    return fixes;
}

// Latitude of the ship at time t, between fixes.
double lat_at(const std::vector<Fix>& fixes, std::int64_t t) {
    // Picks the fix at or before t by whole minutes from the first fix, clamped to the first and
    // last fix, with no interpolation. fixes must not be empty.
    const auto i = static_cast<std::size_t>(std::clamp<std::int64_t>((t - fixes[0].t) / 60, 0,
                                                                      static_cast<std::int64_t>(fixes.size()) - 1));
    return fixes[i].lat;
}

// --- time series ----------------------------------------------------------

struct Value {
    // Seconds since the epoch, UTC, after the clock offset is applied.
    std::int64_t t;
    int v;
};

// Reads a depth or magnetics file as the merge program's readers do.
std::vector<Value> check_tolts(const std::string& path, char letter, int tz_line_hundredths) {
    // The offset applies only to data lines read after the #%tz line. Before that line it is zero.
    std::vector<Value> values;
    std::int64_t offset = 0;
    bool tz_seen = false;
    for (const std::string& line : lines_of(path)) {
        // The hours field sits at characters 5 to 10. "5" gives an offset of +18000 s, added to
        // the clock's local time to reach UTC.
        if (line.rfind("#%tz", 0) == 0) {
            const std::string hours = line.substr(5, 6);
            EXPECT_EQ(std::lround(std::stod(hours) * 100.0), tz_line_hundredths) << line;
            offset = std::lround(std::stod(hours) * 3600.0);
            tz_seen = true;
            continue;
        }
        if (line[0] == '#') continue;
        // A data line is "yymmdd", the kind letter, and then 1 to 6 groups of 12 characters, so 7
        // + 6 × 12 = 79 characters at most.
        EXPECT_TRUE(line.size() <= 79 && (line.size() - 7) % 12 == 0 && line.size() > 7) << line;
        EXPECT_TRUE(digits(line.substr(0, 6))) << line;
        EXPECT_EQ(line[6], letter) << line;
        // Years below 50 fall in the 2000s and the rest in the 1900s: "96" is 1996 and "01" is
        // 2001.
        const int yy = std::stoi(line.substr(0, 2));
        const std::int64_t midnight =
            utc(yy < 50 ? 2000 + yy : 1900 + yy, std::stoi(line.substr(2, 2)), std::stoi(line.substr(4, 2)));
        // Each group is hhmmss, a right-justified five-character value and one blank.
        for (std::size_t g = 7; g + 12 <= line.size(); g += 12) {
            const std::string group = line.substr(g, 12);
            EXPECT_TRUE(digits(group.substr(0, 6))) << line;
            const std::string value = group.substr(6, 5);
            const std::size_t first = value.find_first_not_of(' ');
            if (first == std::string::npos) {
                ADD_FAILURE() << "blank value field: " << line;
                continue;
            }
            const std::string number = value.substr(first);
            EXPECT_TRUE(digits(number[0] == '-' ? number.substr(1) : number)) << line;
            EXPECT_EQ(group[11], ' ') << line;
            const int hh = std::stoi(group.substr(0, 2)), mm = std::stoi(group.substr(2, 2)),
                      ss = std::stoi(group.substr(4, 2));
            EXPECT_TRUE(hh < 24 && mm < 60 && ss < 60) << line;
            // For "960910m" with group "033000" and offset -12600 (a clock 3.5 hours ahead), t is
            // midnight + 12600 - 12600, that is 00:00 UTC.
            const std::int64_t t = midnight + hh * 3600 + mm * 60 + ss + offset;
            // Times increase strictly across groups and lines alike, so a repeated moment fails.
            if (!values.empty()) {
                EXPECT_GT(t, values.back().t) << line;
            }
            values.push_back({t, std::stoi(number)});
        }
    }
    // Magnetics files must state their clock. Depth files are read with an expected offset of 0
    // and may omit the line.
    if (letter == 'm') {
        EXPECT_TRUE(tz_seen) << path;
    }
    return values;
}

void check_depth(const std::string& path, const Cruise& c) {
    const std::vector<Value> v = check_tolts(path, 'd', 0);
    ASSERT_FALSE(v.empty());
    // The first sounding falls on the first fix, and none comes after the last.
    EXPECT_EQ(v.front().t, c.begin);
    EXPECT_LE(v.back().t, c.end);
    int dropouts = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Zero marks a dropout. It is neither range-checked nor counted as a depth.
        if (v[i].v == 0) {
            ++dropouts;
            continue;
        }
        EXPECT_TRUE(v[i].v >= 150 && v[i].v <= 7000) << v[i].t << " " << v[i].v;
        if (i > 0) {   // per ping: the next ping waits for the echo
            const std::int64_t wait = v[i].t - v[i - 1].t;
            // The lower bound is the two-way travel time at 1500 per second, truncated. After 3000
            // the next ping waits at least 2 × 3000 / 1500 = 4 s; at most it waits 12 s. After a
            // dropout, any wait from 0 passes.
            EXPECT_TRUE(wait >= 1 + 2 * v[i - 1].v / 1500 - 1 && wait <= 12) << v[i].t;
        }
    }
    // Dropouts must be fewer than one reading in a hundred.
    EXPECT_LT(dropouts, static_cast<int>(v.size()) / 100);
}

void check_magnetics(const std::string& path, const Cruise& c) {
    const std::vector<Value> v = check_tolts(path, 'm', c.tz_hundredths);
    // One value every 10 s, both ends included: a one-day cruise holds 8641.
    ASSERT_EQ(v.size(), static_cast<std::size_t>((c.end - c.begin) / 10 + 1));
    // Near the reference field of the region: about 42750 nT west of the
    // Azores, 31150 nT in the Gulf of Guinea.
    const int centre = c.meridian ? 31150 : 42750;
    // Values are evenly spaced from the first fix whatever the clock, because check_tolts has
    // already turned the clock times into UTC.
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].t, c.begin + 10 * static_cast<std::int64_t>(i));
        EXPECT_LT(std::abs(v[i].v - centre), 2500) << v[i].t;
    }
}

// --- gravity meter log ----------------------------------------------------

double normal_gravity(double lat) {
    // Normal gravity in mGal from sin² and sin⁴ of latitude. It gives 978031.846 at the equator
    // and grows toward the poles.
    const double s = std::sin(lat * M_PI / 180.0);
    return 978031.846 * (1.0 + 0.005278895 * s * s + 0.000023462 * s * s * s * s);
}

// Each log line is seconds, milliseconds and meter counts, separated by whitespace.
void check_gravity(const std::string& path, const Cruise& c, const std::vector<Fix>& fixes) {
    const std::vector<std::string> lines = lines_of(path);
    ASSERT_FALSE(lines.empty());
    std::int64_t previous = 0;
    int wild = 0, gaps = 0;
    std::map<std::int64_t, std::pair<double, int>> minutes;   // sum and count of good counts
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string a, b, x, extra;
        in >> a >> b >> x;
        // A fourth token on a line fails.
        EXPECT_FALSE(in >> extra) << line;
        ASSERT_TRUE(digits(a) && digits(b)) << line;
        const std::int64_t t = std::stoll(a);
        const int ms = std::stoi(b);
        const double counts = std::stod(x);
        EXPECT_TRUE(ms >= 0 && ms <= 999) << line;
        // previous is 0 only before the first line. Steps over 30 s count as gaps, and none may
        // exceed 182 s.
        if (previous != 0) {
            EXPECT_GE(t, previous) << line;
            if (t - previous > 30) ++gaps;
            EXPECT_LE(t - previous, 182) << line;
        }
        previous = t;
        // With the calibration written beside the log (5 mGal a count, zero
        // 856000 mGal) a meter reads 8800 to 48800 counts.
        if (counts < 8800.0 || counts > 48800.0) {
            // Out-of-range counts are wild. They are tallied but kept out of the minute averages.
            ++wild;
            continue;
        }
        // Good counts are summed per UTC minute, keyed by t / 60.
        auto& m = minutes[t / 60];
        m.first += counts;
        ++m.second;
    }
    // Days round up: a quarter day gives 1, and 2.5 days give 3.
    const std::int64_t days = (c.end - c.begin + 86399) / 86400;
    // At least one wild count, and at most 3 × (days + 1).
    EXPECT_TRUE(wild >= 1 && wild <= 3 * (days + 1)) << wild;
    // About one gap per day, give or take one.
    EXPECT_TRUE(gaps >= days - 1 && gaps <= days + 1) << gaps;
    // stoll reads the seconds at the start of the line. The log must begin at least 10 minutes
    // before the first fix and end 10 minutes after the last.
    EXPECT_LE(std::stoll(lines.front()), c.begin - 600) << "the filter needs data before the first fix";
    EXPECT_GE(std::stoll(lines.back()), c.end + 600) << "and after the last";
    // The merge program reads 10 x 5 x counts - 1200000 + 972797 as total gravity:
    // near normal gravity at the ship's latitude, give or take the anomaly, the
    // Eotvos effect and the sea state.
    for (const auto& [minute, m] : minutes) {
        // Only minutes within the cruise that hold at least 30 good counts are compared.
        if (minute * 60 < c.begin || minute * 60 > c.end || m.second < 30) continue;
        // 10 × 5 × counts - 1200000 + 972797 folds into 50 × counts - 227203. For example, 24000
        // counts give 972797 mGal.
        const double mgal = 50.0 * (m.first / m.second) - 227203.0;
        EXPECT_LT(std::fabs(mgal - normal_gravity(lat_at(fixes, minute * 60))), 300.0) << minute * 60;
    }
}

// --- meteorological transmissions -----------------------------------------

void check_met(const std::string& path, const Cruise& c) {
    const std::vector<std::string> lines = lines_of(path);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>((c.end - 17 - c.begin) / 60 + 1));
    const std::set<std::string> codes = {"AT1", "BP1", "RH1", "ST1", "LA1", "LO1",
                                         "GY1", "SP1", "WS1", "WD1", "WS2", "WD2"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The sentence starts with '$' and ends with '*' and two checksum characters, computed
        // over the text between '$' and '*'.
        ASSERT_EQ(line[0], '$') << line;
        const std::size_t star = line.find('*');
        ASSERT_EQ(star, line.size() - 3) << line;
        EXPECT_EQ(line.substr(star + 1), line_checksum(line.substr(1, star - 1))) << line;

        const std::vector<std::string> tok = comma_fields(line.substr(0, star));
        // tok[0] is the sentence name, tok[1] the date ddmmyy and tok[2] the time hhmmss, followed
        // by value and code pairs, so the count is odd.
        ASSERT_EQ(tok.size() % 2, 1u) << line;
        const std::tm when = civil(c.begin + 17 + 60 * static_cast<std::int64_t>(i));
        char date[40], time[40];
        std::snprintf(date, sizeof date, "%02d%02d%02d", when.tm_mday, when.tm_mon + 1, when.tm_year % 100);
        std::snprintf(time, sizeof time, "%02d%02d%02d", when.tm_hour, when.tm_min, when.tm_sec);
        EXPECT_EQ(tok[1], date) << line;
        EXPECT_EQ(tok[2], time) << line;
        std::map<std::string, double> v;
        // Each pair is a value, which stod must consume whole, followed by one of the twelve
        // codes.
        for (std::size_t k = 3; k + 1 < tok.size(); k += 2) {
            std::size_t used = 0;
            v[tok[k + 1]] = std::stod(tok[k], &used);
            EXPECT_EQ(used, tok[k].size()) << line;
            EXPECT_EQ(codes.count(tok[k + 1]), 1u) << line;
        }
        // A repeated code would leave the map short of twelve entries and fail here.
        ASSERT_EQ(v.size(), codes.size()) << line;
        // Heading GY1 and relative wind direction WD1 lie in [0, 360), and speed SP1 is under 13.
        EXPECT_TRUE(v["GY1"] >= 0.0 && v["GY1"] < 360.0 && v["WD1"] >= 0.0 && v["WD1"] < 360.0) << line;
        EXPECT_TRUE(v["SP1"] >= 0.0 && v["SP1"] < 13.0) << line;
        // Taking the ship's motion out of the relative wind gives a true wind
        // of the generator's range, 0.5 to 25 m/s (to the rounding).
        const double k = M_PI / 180.0, h = v["GY1"], sp = v["SP1"] * 0.5144;
        // WD1 is measured from the heading, so adding h gives a compass direction. The ship's
        // velocity components are then subtracted from the relative wind's east and north parts.
        const double u = v["WS1"] * std::sin((v["WD1"] + h) * k) - sp * std::sin(h * k);
        const double w = v["WS1"] * std::cos((v["WD1"] + h) * k) - sp * std::cos(h * k);
        const double true_speed = std::hypot(u, w);
        EXPECT_TRUE(true_speed > 0.4 && true_speed < 25.1) << line;
    }
}

// --- centre-beam records --------------------------------------------------

void check_centre_beam(const std::string& path, const Cruise& c) {
    // Depths are kept in file order for the spike scan.
    std::vector<double> depth;
    int headers = 0;
    std::int64_t previous_ms = 0;
    for (const std::string& line : lines_of(path)) {
        ASSERT_FALSE(line.empty());
        // A line not starting with a digit is a header.
        if (line[0] < '0' || line[0] > '9') {
            ++headers;
            continue;
        }
        ASSERT_GT(line.size(), 25u) << line;
        const std::string lead = line.substr(0, 25), field = line.substr(25);
        // The lead is "YYYYMMDD hhmmss.sss nnnnn": 25 characters, followed by the depth field.
        EXPECT_TRUE(digits(lead.substr(0, 8)) && lead[8] == ' ' && digits(lead.substr(9, 6)) &&
                    lead[15] == '.' && digits(lead.substr(16, 3)) && lead[19] == ' ' &&
                    digits(lead.substr(20, 5)))
            << line;
        const std::int64_t t = utc(std::stoi(lead.substr(0, 4)), std::stoi(lead.substr(4, 2)),
                                   std::stoi(lead.substr(6, 2)), std::stoi(lead.substr(9, 2)),
                                   std::stoi(lead.substr(11, 2)), std::stoi(lead.substr(13, 2)));
        EXPECT_TRUE(t >= c.begin && t <= c.end) << line;
        // Millisecond stamps increase strictly, so two records in the same second must differ in
        // their milliseconds.
        const std::int64_t ms = t * 1000 + std::stoi(lead.substr(16, 3));
        EXPECT_GT(ms, previous_ms) << line;
        previous_ms = ms;
        // The depth field: blanks, digits, one decimal point, nothing after.
        const std::string number = field.substr(field.find_first_not_of(' '));
        // Exactly one point with digits on both sides, so "12." or ".5" fails.
        EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 1) << line;
        EXPECT_TRUE(digits(number.substr(0, number.find('.'))) && digits(number.substr(number.find('.') + 1)))
            << line;
        depth.push_back(std::stod(number));
    }
    // Two headers per started six-hour block: a one-day cruise gives 2 × (86400 / 21600 + 1) = 10.
    EXPECT_EQ(headers, 2 * static_cast<int>((c.end - c.begin) / 21600 + 1));
    int spikes = 0;
    // Each depth is compared with the median of the five depths centred on it, found by
    // nth_element at position 2. A departure over 25 % of that median is a spike. The first two
    // and last two depths are not tested.
    for (std::size_t i = 2; i + 2 < depth.size(); ++i) {
        std::vector<double> w(depth.begin() + static_cast<long>(i) - 2, depth.begin() + static_cast<long>(i) + 3);
        std::nth_element(w.begin(), w.begin() + 2, w.end());
        if (std::fabs(depth[i] - w[2]) > 0.25 * w[2]) ++spikes;
    }
    // At least one spike must appear, and spikes must be fewer than one depth in 200.
    EXPECT_GE(spikes, 1);
    EXPECT_LT(spikes, static_cast<int>(depth.size()) / 200);
}

// --- GPS log ----------------------------------------------------------------

// Degrees from "ddmm.mmmm" and a hemisphere letter, read independently of navimport.
double nmea_degrees(const std::string& field, const std::string& hemi, std::size_t degree_digits) {
    // degree_digits is 2 for latitude and 3 for longitude. "4530.6000" with "N" gives 45 + 30.6 /
    // 60 = 45.51, and S or W negates.
    const double v = std::stod(field.substr(0, degree_digits)) + std::stod(field.substr(degree_digits)) / 60.0;
    return hemi == "S" || hemi == "W" ? -v : v;
}

void check_gps(const std::string& path, const Cruise& c, const std::vector<Fix>& fixes) {
    const std::string text = read_file(path);
    // gps_end 0 means the log runs to the last fix.
    const std::int64_t last = c.gps_end != 0 ? c.gps_end : c.end;
    // The sample's two-hour log gives (7200 + 1 + 82800) / 86400 = 1 day. The 2.5-day cruise gives
    // (216000 + 1 + 82800) / 86400 = 3. The max keeps short logs at one day.
    const std::int64_t days = std::max<std::int64_t>(1, (last - c.begin + 1 + 86400 - 3600) / 86400);
    int bad_checksums = 0, invalid = 0, wild = 0;
    // Starting one second before the first fix, a GGA at the first fix adds no dropout.
    std::int64_t previous = c.begin - 1, dropout = 0;
    std::size_t pos = 0;
    double worst = 0.0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        // Text after the last CR LF fails here.
        ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        ASSERT_EQ(line[0], '$') << line;
        const std::size_t star = line.find('*');
        ASSERT_EQ(star, line.size() - 3) << line;
        // The time survives the damage.
        const bool damaged = line.substr(star + 1) != line_checksum(line.substr(1, star - 1));
        const std::vector<std::string> f = comma_fields(line.substr(1, star - 1));
        ASSERT_TRUE(f[0] == "GPGGA" || f[0] == "GPRMC") << line;
        const bool gga = f[0] == "GPGGA";
        // The time of day is placed on the UTC day of the first fix. Whole days are added until it
        // is no earlier than previous, so "000000" after 23:59:59 lands on the next day.
        const std::int64_t day = c.begin - c.begin % 86400;
        std::int64_t t = day + std::stoi(f[1].substr(0, 2)) * 3600 + std::stoi(f[1].substr(2, 2)) * 60 +
                         std::stoi(f[1].substr(4, 2));
        while (t < previous) t += 86400;
        // Each GGA opens a new second. The seconds skipped since the last one add to dropout.
        // Damaged GGAs are counted and go no further.
        if (gga) {
            EXPECT_TRUE(t > previous) << line;
            if (t - previous > 1) dropout += t - previous - 1;
            previous = t;
            if (damaged) {
                ++bad_checksums;
                continue;
            }
        } else {
            // An RMC shares its GGA's second. Its field 9 holds the date as ddmmyy.
            EXPECT_EQ(t, previous) << "the RMC follows the GGA of its second: " << line;
            const std::tm when = civil(t);
            char dmy[40];
            std::snprintf(dmy, sizeof dmy, "%02d%02d%02d", when.tm_mday, when.tm_mon + 1, when.tm_year % 100);
            EXPECT_EQ(f[9], dmy) << line;
        }
        // GGA fix quality "0" and RMC status "V" mark invalid positions. These are counted and not
        // located.
        if ((gga && f[6] == "0") || (!gga && f[2] == "V")) {
            ++invalid;
            continue;
        }
        // Latitude starts at field 2 in GGA and at field 3 in RMC. Longitude follows its
        // hemisphere letter.
        const std::size_t at = gga ? 2 : 3;
        const double lat = nmea_degrees(f[at], f[at + 1], 2);
        double lon = nmea_degrees(f[at + 2], f[at + 3], 3);
        if (lon < 0.0) lon += 360.0;
        // Only GGA positions on whole minutes are compared with the fix of that minute.
        if (!gga || (t - c.begin) % 60 != 0) continue;
        const Fix& truth = fixes[static_cast<std::size_t>((t - c.begin) / 60)];
        ASSERT_EQ(truth.t, t);
        double dlon = lon - truth.lon;
        if (std::fabs(dlon) > 180.0) dlon -= std::copysign(360.0, dlon);
        // 111120 m per degree is 60 nautical miles of 1852 m.
        const double metres = std::hypot((lat - truth.lat) * 111120.0, dlon * 111120.0 * std::cos(lat * M_PI / 180.0));
        // An error of 1 to 5.1 km counts as the wild position. Any other error, larger ones
        // included, goes into worst and so must stay under 15 m.
        if (metres > 1000.0 && metres < 5100.0) ++wild;
        else worst = std::max(worst, metres);
    }
    // The last GGA second must be the log's last second.
    EXPECT_EQ(previous, last);
    // One damaged GGA a day, five invalid seconds (GGA and RMC), a dropout
    // of 150 to 300 s; the wild second falls on a whole minute only by chance.
    EXPECT_EQ(bad_checksums, days);
    // Five invalid seconds a day, each with a GGA and an RMC, give ten invalid sentences.
    EXPECT_EQ(invalid, 10 * days);
    EXPECT_TRUE(dropout >= 150 * days && dropout <= 301 * days) << dropout;
    EXPECT_LE(wild, days);
    EXPECT_LT(worst, 15.0) << "metres from the true track";
}

void check_cruise(const std::string& dir, const Cruise& c) {
    // Navigation is read first because its fixes feed the gravity and GPS checks.
    const std::vector<Fix> fixes = check_navigation(dir + "/navigation.nav", c);
    ASSERT_FALSE(fixes.empty());
    check_depth(dir + "/depth.tolts", c);
    check_magnetics(dir + "/magnetics.tolts", c);
    check_gravity(dir + "/gravity.log", c, fixes);
    check_met(dir + "/arvo.met", c);
    check_centre_beam(dir + "/centrebeam.txt", c);
    const std::vector<std::string> cal = lines_of(dir + "/BGM3_calibrations");
    ASSERT_FALSE(cal.empty());
    // The last calibration line must be the 5 mGal a count and 856000 mGal zero that the gravity
    // check assumes.
    EXPECT_EQ(cal.back(), "5.000000 856000.00");
    check_gps(dir + "/gps.nmea", c, fixes);
}

// The command that made the bundled sample, as its README states it.
std::vector<std::string> sample_command() {
    // Takes the first README line whose first word is gencruise and splits the rest on whitespace,
    // with no quoting. A missing README or no such line gives no arguments.
    for (const std::string& line : lines_of(std::string(UNDERWAY_SOURCE_DIR) + "/data/sample/README.txt")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word != "gencruise") continue;
        std::vector<std::string> args;
        while (in >> word) args.push_back(word);
        return args;
    }
    return {};
}

TEST(Gencruise, RegeneratesTheBundledSampleByteForByte) {
    std::vector<std::string> args = sample_command();
    ASSERT_FALSE(args.empty()) << "data/sample/README.txt names no gencruise command";
    TempDir dir;
    // The value after --out is replaced with a scratch folder, so the regenerated files never land
    // on data/sample.
    const auto out = std::find(args.begin(), args.end(), "--out");
    ASSERT_TRUE(out != args.end() && out + 1 != args.end());
    *(out + 1) = dir.path();
    const RunResult r = gencruise(args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* kind : kinds) {
        const std::string want = read_file(std::string(UNDERWAY_SOURCE_DIR) + "/data/sample/" + kind);
        EXPECT_FALSE(want.empty()) << kind;
        // An empty sample file fails too, through the check just above.
        EXPECT_TRUE(read_file(dir.file(kind)) == want) << kind << " differs from data/sample";
    }
}

TEST(Gencruise, BundledSampleIsValid) {
    // One UTC day from 10 September 1996, with no meridian crossing and a magnetometer on UTC. The
    // GPS log ends at 02:00.
    const Cruise c{{}, utc(1996, 9, 10), utc(1996, 9, 11), 0, false, utc(1996, 9, 10, 2)};
    check_cruise(std::string(UNDERWAY_SOURCE_DIR) + "/data/sample", c);
}

TEST(Gencruise, MeridianCruiseOnAZoneClockIsValid) {
    // Two and a half days over the end of February 2001 (no leap day), across
    // the 0/360 meridian, the magnetometer on a clock 5 hours behind UTC.
    TempDir dir;
    // February 2001 has 28 days, so 12:00 on the 27th plus 2.5 days is 00:00 on 2 March. --mag-tz
    // 5 shows as 500.
    const Cruise c{{"--seed", "7", "--days", "2.5", "--start", "2001-02-27T12:00", "--meridian", "--mag-tz", "5"},
                   utc(2001, 2, 27, 12), utc(2001, 3, 2), 500, true};
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", dir.path()});
    const RunResult r = gencruise(args);
    ASSERT_EQ(r.status, 0) << r.err;
    check_cruise(dir.path(), c);
}

TEST(Gencruise, FileChoiceAndClockLeaveContentsAlone) {
    // Each logger draws its own noise: writing only some files changes none of
    // them, and a magnetometer on another clock logs the same values at the
    // same moments.
    TempDir all, some, zone;
    // All three runs share seed 3 and a quarter day, differing only in file choice and
    // magnetometer clock.
    ASSERT_EQ(gencruise({"--seed", "3", "--days", "0.25", "--out", all.path()}).status, 0);
    ASSERT_EQ(gencruise({"--seed", "3", "--days", "0.25", "--files", "grav,cb", "--out", some.path()}).status, 0);
    ASSERT_EQ(gencruise({"--seed", "3", "--days", "0.25", "--files", "mag", "--mag-tz", "-3.5", "--out",
                         zone.path()})
                  .status,
              0);
    for (const char* kind : {"gravity.log", "centrebeam.txt"})
        EXPECT_TRUE(read_file(all.file(kind)) == read_file(some.file(kind))) << kind;
    // Files not chosen, magnetics included, must not exist.
    for (const char* kind : {"navigation.nav", "depth.tolts", "arvo.met", "BGM3_calibrations", "magnetics.tolts"})
        EXPECT_FALSE(std::ifstream(some.file(kind)).good()) << kind << " was not asked for";
    // Parsed with their own offsets, both magnetics files must give identical UTC times and
    // values.
    const std::vector<Value> utc_clock = check_tolts(all.file("magnetics.tolts"), 'm', 0);
    const std::vector<Value> zone_clock = check_tolts(zone.file("magnetics.tolts"), 'm', -350);
    ASSERT_EQ(utc_clock.size(), zone_clock.size());
    for (std::size_t i = 0; i < utc_clock.size(); ++i) {
        EXPECT_EQ(utc_clock[i].t, zone_clock[i].t);
        EXPECT_EQ(utc_clock[i].v, zone_clock[i].v);
    }
    // The zone clock's data lines carry the zone's date: 3.5 hours ahead of UTC
    // the first value stands at 03:30 local time.
    const std::vector<std::string> lines = lines_of(zone.file("magnetics.tolts"));
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] != '#'; });
    ASSERT_NE(first, lines.end());
    // "960910" is the date, "m" the kind and "033000" the first local time. Without --start, the
    // run begins on 10 September 1996.
    EXPECT_EQ(first->substr(0, 13), "960910m033000");
}

TEST(Gencruise, RefusesBadOptions) {
    TempDir dir;
    const std::string blocker = dir.write("file", "x");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--days", "0"}, "--days wants a positive number"},
        {{"--days", "1e3"}, "--days wants a positive number"},
        {{"--days", "0.0003"}, "at least one minute"},
        {{"--seed", "-1"}, "--seed wants a whole number"},
        {{"--start", "1990-12-31"}, "1991..2036"},
        {{"--start", "2037-01-01"}, "1991..2036"},
        {{"--start", "2036-12-31", "--days", "2"}, "before 2037-01-01"},
        {{"--start", "1997-02-29"}, "no such date"},
        {{"--start", "1997-02-28T24:00"}, "no such date"},
        {{"--start", "97-02-28"}, "YYYY-MM-DD"},
        {{"--mag-tz", "15"}, "--mag-tz wants hours"},
        {{"--mag-tz", "1.234"}, "--mag-tz wants hours"},
        {{"--files", "nav,wind"}, "unknown file kind \"wind\""},
        {{"--gps-hours", "0"}, "--gps-hours wants a positive number"},
        {{"--gps-hours", "-2"}, "--gps-hours wants a positive number"},
        {{"--out", "unused", "--days"}, "--days needs a value"},
        {{"--colour", "red"}, "unknown option --colour"},
        {{"--out", blocker + "/sub"}, "cannot create folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Cases without their own --out write to dir/out. The check after the loop then shows that
        // no refusal wrote there.
        if (std::find(args.begin(), args.end(), "--out") == args.end())
            args.insert(args.end(), {"--out", dir.file("out")});
        const RunResult r = gencruise(args);
        // Each refusal must exit with status 1 and name its problem on standard error.
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::ifstream(dir.file("out/navigation.nav")).good()) << "nothing written on refusal";
}

TEST(Gencruise, UnwritableOutputIsAnError) {
    TempDir dir;
    // A folder standing where a file must go.
    ASSERT_EQ(gencruise({"--files", "cal", "--out", dir.file("navigation.nav")}).status, 0);
    RunResult r = gencruise({"--days", "0.01", "--files", "nav", "--out", dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot create " + dir.path() + "/navigation.nav"), std::string::npos) << r.err;
    // A file-size limit makes the writes fail part way, as a full disk would.
    RunOptions o;
    // The shell ignores SIGXFSZ, so oversized writes fail instead of killing the program. ulimit
    // -f caps files at 64 blocks, and exec makes the status gencruise's own.
    o.args = {"-c", std::string("trap '' XFSZ; ulimit -f 64; exec '") + GENCRUISE_PATH +
                        "' --files grav --out '" + dir.file("limited") + "'"};
    r = run_program("/bin/sh", o);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("gencruise: write error on"), std::string::npos) << r.err;
}

TEST(Gencruise, UsageHelpAndVersion) {
    TempDir dir;
    RunOptions o;
    o.cwd = dir.path();
    RunResult r = run_program(GENCRUISE_PATH, o);
    // With no arguments, the usage goes to standard error with status 2, and no cruise appears in
    // the working folder.
    EXPECT_EQ(r.status, 2) << "no arguments: a usage error, not a cruise in the current folder";
    EXPECT_EQ(r.err.rfind("Usage: gencruise [options]\n", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(dir.file("navigation.nav")), "");
    for (const char* help : {"-h", "--help"}) {
        r = gencruise({help});
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.out.rfind("Usage: gencruise [options]\n", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("see gencruise(1)"), std::string::npos);
        EXPECT_NE(r.out.find("--gps-hours"), std::string::npos);
    }
    r = gencruise({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "gencruise (underway) " UNDERWAY_VERSION "\n");
    o.args = {"-h"};
    // Writing to /dev/full fails, so even help must report the failed write and exit with status
    // 1.
    o.stdout_path = "/dev/full";
    r = run_program(GENCRUISE_PATH, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("write error on standard output"), std::string::npos) << r.err;
}

TEST(Gencruise, NeverOverwritesWithoutForce) {
    TempDir dir;
    const std::vector<std::string> args = {"--days", "0.01", "--out", dir.path()};
    ASSERT_EQ(gencruise(args).status, 0);
    const std::string depth = read_file(dir.file("depth.tolts"));
    dir.write("depth.tolts", "someone's own depth file");
    // navigation.nav is removed so that, after the refusal, its absence shows nothing was written.
    std::remove(dir.file("navigation.nav").c_str());
    RunResult r = gencruise(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot create " + dir.path() + "/depth.tolts: it exists (--force overwrites it)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(dir.file("depth.tolts")), "someone's own depth file");
    // The refusal comes before any file is created, so navigation.nav stays absent.
    EXPECT_FALSE(std::ifstream(dir.file("navigation.nav")).good()) << "nothing written on refusal";
    std::vector<std::string> forced = args;
    forced.push_back("--force");
    r = gencruise(forced);
    EXPECT_EQ(r.status, 0) << r.err;
    // The forced run regenerates the same bytes as the first run, since the arguments are the
    // same.
    EXPECT_TRUE(read_file(dir.file("depth.tolts")) == depth);
}

}  // namespace
