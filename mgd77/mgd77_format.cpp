// The MGD77 column layouts, the number rules and the row readers of both forms.
#include <cmath>

#include "mgd77.h"
#include "utc.h"

namespace mgd77 {

// Never returns: it always throws Stop, so callers can place it where the rest of the function
// must not run.
void stop(const std::string& message, int status) { throw Stop(message, status); }

// export_merge writes this list as the data file's column row, and import_cruise compares an
// MGD77T column row against it name by name.
const std::array<const char*, data_columns> data_column_names = {
    "SURVEY_ID",  "TIMEZONE",   "DATE",       "TIME",       "LAT",        "LON",
    "POS_TYPE",   "NAV_QUALCO", "BAT_TTIME",  "CORR_DEPTH", "BAT_CPCO",   "BAT_TYPCO",
    "BAT_QUALCO", "MAG_TOT",    "MAG_TOT2",   "MAG_RES",    "MAG_RESSEN", "MAG_DICORR",
    "MAG_SDEPTH", "MAG_QUALCO", "GRA_OBS",    "EOTVOS",     "FREEAIR",    "GRA_QUALCO",
    "LINEID",     "POINTID",
};

// header_text writes this list as the header's first row and finds each value's column by these
// names.
const std::array<const char*, header_columns> header_column_names = {
    "SURVEY_ID",  "FORMAT_77",  "CENTER_ID",  "PARAMS_CO",  "DATE_CREAT", "INST_SRC",
    "COUNTRY",    "PLATFORM",   "PLAT_TYPCO", "PLAT_TYP",   "CHIEF",      "PROJECT",
    "FUNDING",    "DATE_DEP",   "PORT_DEP",   "DATE_ARR",   "PORT_ARR",   "NAV_INSTR",
    "POS_INFO",   "BATH_INSTR", "BATH_ADD",   "MAG_INSTR",  "MAG_ADD",    "GRAV_INSTR",
    "GRAV_ADD",   "SEIS_INSTR", "SEIS_FRMTS", "LAT_TOP",    "LAT_BOTTOM", "LON_LEFT",
    "LON_RIGHT",  "BATH_DRATE", "BATH_SRATE", "SOUND_VEL",  "VDATUM_CO",  "BATH_INTRP",
    "MAG_DRATE",  "MAG_SRATE",  "MAG_TOWDST", "MAG_SNSDEP", "MAG_SNSSEP", "M_REFFL_CO",
    "MAG_REFFLD", "MAG_RF_MTH", "GRAV_DRATE", "GRAV_SRATE", "G_FORMU_CO", "GRAV_FORMU",
    "G_RFSYS_CO", "GRAV_RFSYS", "GRAV_CORR",  "G_ST_DEP_G", "G_ST_DEP",   "G_ST_ARR_G",
    "G_ST_ARR",   "IDS_10_NUM", "IDS_10DEG",  "ADD_DOC",
};

// Accepts an optional sign, digits, and an optional '.' followed by digits, with no blanks and no
// exponent. value is the whole digit string as an integer divided by 10^decimals: "-12.50" gives
// 1250 / 100 = -12.5. "5." and ".5" are both accepted.
bool parse_decimal(std::string_view s, double& value) {
    const char* p = s.data();
    const char* const end = p + s.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    std::uint64_t mantissa = 0;
    const char* const first = p;
    while (p != end && static_cast<unsigned>(*p - '0') < 10u) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    const long whole = p - first;
    long decimals = 0;
    if (p != end && *p == '.') {
        const char* const point = ++p;
        while (p != end && static_cast<unsigned>(*p - '0') < 10u) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
        decimals = p - point;
    }
    // Digits only, at least one: "", "-", "." and "1e5" are not numbers.
    if (p != end || whole + decimals == 0) return false;
    // Up to 18 digits always fit in the uint64 mantissa, since 10^18 < 1.8e19. Longer strings are
    // let through only when leading zeros, which leave the mantissa at 0, make them long.
    if (whole + decimals > 18) {
        // Beyond any value the format carries, unless only leading zeros make it long.
        long significant = 0;
        bool started = false;
        for (const char* q = first; q != end; ++q)
            if (*q != '.' && (started = started || *q != '0')) ++significant;
        if (significant > 18 || decimals > 18) return false;
    }
    // tens covers 10^0 to 10^18, matching the 18-decimal limit above.
    static constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const double v = static_cast<double>(mantissa) / tens[decimals];
    value = negative ? -v : v;
    return true;
}

// Writes units as a fixed-point number with the given number of decimals. Digits go into buf from
// the right end and are then copied out in reverse. With units = -5 and decimals = 2, buf holds
// "50.0-", which is written as "-0.05".
void append_scaled(std::string& out, std::int64_t units, int decimals) {
    char buf[32];
    int n = 0;
    const bool negative = units < 0;
    // Negating in unsigned arithmetic also gives the right magnitude for INT64_MIN.
    std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    for (int d = 0; d < decimals; ++d) {
        buf[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    }
    if (decimals > 0) buf[n++] = '.';
    // do-while guarantees at least one whole digit, so 0 with one decimal is written "0.0".
    do {
        buf[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative) buf[n++] = '-';
    while (n > 0) out += buf[--n];
}

// lat in degrees. Everything is computed in float. At lat 0 the result is 978031.875.
float normal_gravity_1967(float lat) {
    const float flat = lat * 0.017453292f;
    const float s = sinf(flat);
    const float sqsl = s * s;
    return ((sqsl * 0.005278895f + 1.0f) + (sqsl * 0.000023462f) * sqsl) * 978031.875f;
}

// Strips one trailing '\r', then cuts at every tab: n tabs give n + 1 fields, and an empty row
// gives one empty field. The fields are views into row, so row's text must outlive them.
void split_tabs(std::string_view row, std::vector<std::string_view>& fields) {
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    fields.clear();
    const char* p = row.data();
    const char* const end = p + row.size();
    const char* from = p;
    for (; p != end; ++p)
        if (*p == '\t') {
            fields.emplace_back(from, static_cast<std::size_t>(p - from));
            from = p + 1;
        }
    fields.emplace_back(from, static_cast<std::size_t>(end - from));
}

namespace {

// An empty field is absent, not an error. In the error message, the text is cut to 40 characters.
bool number_field(std::string_view text, const char* name, bool& present, double& value,
                  RowError& e) {
    present = !text.empty();
    if (!present) return true;
    if (parse_decimal(text, value)) return true;
    e.what = std::string(name) + " is not a number: \"" + std::string(text.substr(0, 40)) + "\"";
    return false;
}

bool set_position(Point& p, double lat, double lon, RowError& e) {
    // The negated form also rejects NaN, since every comparison with NaN is false.
    if (!(lat >= -90.0 && lat <= 90.0)) {
        e.what = "latitude " + std::to_string(lat) + " is outside -90..90";
        return false;
    }
    if (!(lon >= -180.0 && lon <= 360.0)) {
        e.what = "longitude " + std::to_string(lon) + " is outside -180..360";
        return false;
    }
    p.has_position = true;
    p.lat = lat;
    // Longitudes in 180..360 are moved into -180..180: 270 becomes -90, and 180 itself stays 180.
    p.lon = lon > 180.0 ? lon - 360.0 : lon;
    return true;
}

bool set_time(Point& p, int year, int month, int day, std::int64_t seconds_of_day,
              double tz_hours, RowError& e) {
    if (!records::valid_date(year, month, day)) {
        e.what = "date " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                 std::to_string(day) + " is not a calendar date";
        return false;
    }
    if (!(tz_hours >= -13.0 && tz_hours <= 14.0)) {
        e.what = "time zone " + std::to_string(tz_hours) + " h is outside -13..14";
        return false;
    }
    records::UtcTime u;
    u.year = year;
    u.month = month;
    u.day = day;
    p.has_time = true;
    // UTC = the date's midnight + seconds_of_day + the time zone in seconds. For 2001-01-01 06:00
    // with TIMEZONE -5, that is 01:00 UTC. seconds_of_day may exceed one day and the zone may
    // cross midnight, because this is plain addition.
    p.utc = records::unix_seconds(u) + seconds_of_day + std::llround(tz_hours * 3600.0);
    return true;
}

}  // namespace

// Takes 24 to 26 fields (LINEID and POINTID may be missing). It checks every numeric column, then
// fills p with time, position, depth, total field, gravity and Eötvös, each with its own presence
// flag.
bool parse_t_row(const std::vector<std::string_view>& f, Point& p, RowError& e) {
    // Resetting p first leaves every has_ flag false unless this row sets it.
    p = Point{};
    const std::size_t n = f.size();
    if (n < data_columns - 2 || n > data_columns) {
        e.what = "it has " + std::to_string(n) + " columns, " + std::to_string(data_columns) +
                 " expected";
        return false;
    }
    // Every numeric column must hold a number or nothing, whether read or not.
    static constexpr column numeric[] = {TIMEZONE, BAT_TTIME, CORR_DEPTH, MAG_TOT, MAG_TOT2,
                                         MAG_RES, MAG_DICORR, MAG_SDEPTH, GRA_OBS, EOTVOS,
                                         FREEAIR};
    double values[data_columns] = {};
    bool present[data_columns] = {};
    // Columns that are not read, such as BAT_TTIME, are still checked, so a malformed row is
    // refused whole.
    for (const column c : numeric)
        if (!number_field(f[c], data_column_names[c], present[c], values[c], e)) return false;

    // Date yyyymmdd and time hhmm.mmmmm, local; TIMEZONE added gives UTC.
    const std::string_view date = f[DATE], time = f[TIME];
    // If either DATE or TIME is present, both must be valid. An empty TIME then fails
    // parse_decimal.
    if (!date.empty() || !time.empty()) {
        if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string_view::npos) {
            e.what = "DATE is not yyyymmdd: \"" + std::string(date.substr(0, 40)) + "\"";
            return false;
        }
        double t = 0.0;
        // The sign test needs time[0], which exists because parse_decimal refused the empty
        // string.
        if (!parse_decimal(time, t) || time[0] == '-' || time[0] == '+' || !(t < 2400.0)) {
            e.what = "TIME is not hhmm.mmmmm: \"" + std::string(time.substr(0, 40)) + "\"";
            return false;
        }
        const auto hhmm = static_cast<std::int64_t>(t);
        // The last two digits of the whole part, plus the fraction: "1345.5" gives hhmm 1345,
        // minutes 45.5, and seconds 13 * 3600 + 2730 = 49530.
        const double minutes = static_cast<double>(hhmm % 100) + (t - static_cast<double>(hhmm));
        // "1275" has 75 minutes and is refused. Because t < 2400, hours are at most 23.
        if (!(minutes < 60.0)) {
            e.what = "TIME has " + std::to_string(hhmm % 100) + " minutes: \"" + std::string(time) + "\"";
            return false;
        }
        const int year = (date[0] - '0') * 1000 + (date[1] - '0') * 100 + (date[2] - '0') * 10 +
                         (date[3] - '0');
        const int month = (date[4] - '0') * 10 + (date[5] - '0');
        const int day = (date[6] - '0') * 10 + (date[7] - '0');
        const std::int64_t seconds = (hhmm / 100) * 3600 + std::llround(minutes * 60.0);
        if (!set_time(p, year, month, day, seconds, present[TIMEZONE] ? values[TIMEZONE] : 0.0, e))
            return false;
    }

    // A position is set only when both LAT and LON are present. A lone one is still checked as a
    // number but then ignored.
    double lat = 0.0, lon = 0.0;
    bool has_lat = false, has_lon = false;
    if (!number_field(f[LAT], "LAT", has_lat, lat, e)) return false;
    if (!number_field(f[LON], "LON", has_lon, lon, e)) return false;
    if (has_lat && has_lon && !set_position(p, lat, lon, e)) return false;

    p.has_depth = present[CORR_DEPTH];
    p.depth = values[CORR_DEPTH];
    p.has_total = present[MAG_TOT];
    p.total = values[MAG_TOT];
    p.has_gravity = present[GRA_OBS];
    p.gravity = values[GRA_OBS];
    p.has_eotvos = present[EOTVOS];
    p.eotvos = values[EOTVOS];
    return true;
}

namespace {

// A fixed-column integer field (columns from 1): blanks around it, an optional
// sign, digits. A field of nines filling its width (after any sign) is absent.
struct FixedField {
    // col counts from 1, as the MGD77 column numbers do.
    int col, width;
    const char* name;
};

// rec must be at least col + width - 1 characters long, which parse_fixed_record ensures by
// checking the record length first.
bool fixed_int(std::string_view rec, FixedField f, bool& present, std::int64_t& value,
               RowError& e) {
    std::string_view s = rec.substr(static_cast<std::size_t>(f.col - 1), static_cast<std::size_t>(f.width));
    const std::string_view whole = s;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    present = false;
    if (s.empty()) return true;
    bool negative = false;
    std::string_view digits = s;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        e.what = std::string(f.name) + " (columns " + std::to_string(f.col) + "-" +
                 std::to_string(f.col + f.width - 1) + ") is not a number: \"" + std::string(whole) + "\"";
        return false;
    }
    // s.size() == width means there are no blanks, so "999999" in a width of 6, or "-99999", is
    // absent, while " 99999" is the value 99999.
    if (s.size() == static_cast<std::size_t>(f.width) &&
        digits.find_first_not_of('9') == std::string_view::npos)
        return true;   // nines: absent
    std::int64_t v = 0;
    // Widths reach at most 9 digits, so v cannot overflow.
    for (const char c : digits) v = v * 10 + (c - '0');
    present = true;
    value = negative ? -v : v;
    return true;
}

}  // namespace

// Reads one fixed-column data record of record type 5 or 3 into p. Its integer fields are read
// through fixed_int, and the time and position go through set_time and set_position.
bool parse_fixed_record(std::string_view rec, Point& p, RowError& e) {
    p = Point{};
    if (!rec.empty() && rec.back() == '\r') rec.remove_suffix(1);
    if (rec.size() != fixed_data_length) {
        e.what = "it is " + std::to_string(rec.size()) + " characters long, " +
                 std::to_string(fixed_data_length) + " expected";
        return false;
    }
    if (rec[0] != '5' && rec[0] != '3') {
        e.what = std::string("its record type is \"") + rec[0] + "\", 5 (or 3) expected";
        return false;
    }
    static constexpr FixedField tz{10, 3, "time zone"}, year{13, 4, "year"}, month{17, 2, "month"},
        day{19, 2, "day"}, hour{21, 2, "hour"}, minutes{23, 5, "minutes"},
        lat{28, 8, "latitude"}, lon{36, 9, "longitude"}, twt{46, 6, "travel time"},
        depth{52, 6, "corrected depth"}, mtf1{61, 6, "total field 1"},
        mtf2{67, 6, "total field 2"}, res{73, 6, "residual field"},
        diurnal{80, 5, "diurnal correction"}, sensor_depth{85, 6, "sensor depth"},
        gobs{91, 7, "observed gravity"}, eot{98, 6, "Eotvos correction"},
        faa{104, 5, "free-air anomaly"};
    // These fields are only checked for bad characters. Their values land in has and v and are
    // dropped.
    static constexpr FixedField checked[] = {twt, mtf2, res, diurnal, sensor_depth, faa};
    bool has = false;
    std::int64_t v = 0;
    for (const FixedField& f : checked)
        if (!fixed_int(rec, f, has, v, e)) return false;

    bool has_tz = false, has_y = false, has_mo = false, has_d = false, has_h = false, has_mi = false;
    std::int64_t vtz = 0, vy = 0, vmo = 0, vd = 0, vh = 0, vmi = 0;
    if (!fixed_int(rec, tz, has_tz, vtz, e) || !fixed_int(rec, year, has_y, vy, e) ||
        !fixed_int(rec, month, has_mo, vmo, e) || !fixed_int(rec, day, has_d, vd, e) ||
        !fixed_int(rec, hour, has_h, vh, e) || !fixed_int(rec, minutes, has_mi, vmi, e))
        return false;
    // A time is set only when the year is present. Then month, day, hour (0..23) and minutes (in
    // thousandths, 0..59999) must all be present too.
    if (has_y) {
        if (!has_mo || !has_d || !has_h || !has_mi || vh < 0 || vh > 23 || vmi < 0 ||
            vmi >= 60000) {
            e.what = "its date and time (columns 13-27) are not a time: \"" +
                     std::string(rec.substr(12, 15)) + "\"";
            return false;
        }
        // Thousandths of a minute rounded to seconds: 45500 gives (2730000 + 500) / 1000 = 2730 s.
        // 59999 rounds to 3600, which set_time adds like any other value.
        const std::int64_t seconds = vh * 3600 + (vmi * 60 + 500) / 1000;
        if (!set_time(p, static_cast<int>(vy), static_cast<int>(vmo), static_cast<int>(vd), seconds,
                      has_tz ? static_cast<double>(vtz) : 0.0, e))
            return false;
    }

    bool has_lat = false, has_lon = false;
    std::int64_t vlat = 0, vlon = 0;
    if (!fixed_int(rec, lat, has_lat, vlat, e) || !fixed_int(rec, lon, has_lon, vlon, e)) return false;
    // Latitude and longitude are stored in 1e-5 degree: 4512345 gives 45.12345.
    if (has_lat && has_lon &&
        !set_position(p, static_cast<double>(vlat) / 1e5, static_cast<double>(vlon) / 1e5, e))
        return false;

    std::int64_t vdep = 0, vmtf = 0, vg = 0, ve = 0;
    // The presence flags go straight into p. The values are then read as tenths: " 1234" gives
    // 123.4.
    if (!fixed_int(rec, depth, p.has_depth, vdep, e) || !fixed_int(rec, mtf1, p.has_total, vmtf, e) ||
        !fixed_int(rec, gobs, p.has_gravity, vg, e) || !fixed_int(rec, eot, p.has_eotvos, ve, e))
        return false;
    p.depth = static_cast<double>(vdep) / 10.0;
    p.total = static_cast<double>(vmtf) / 10.0;
    p.gravity = static_cast<double>(vg) / 10.0;
    p.eotvos = static_cast<double>(ve) / 10.0;
    return true;
}

}  // namespace mgd77
