// gencruise: writes one synthetic cruise in the suite's input formats -- the
// smoothed navigation file, depth and magnetics time series, the raw gravity
// meter log with its calibration, the meteorological transmissions and the
// centre-beam depth records, and the GPS receiver's log of NMEA sentences --
// all from one simulated ship over one synthetic earth. The output depends on
// the options alone (seed, length, start, region, time zone): no clock, host
// or path enters the files. The generator uses none of the programs' code
// (tolts/, the program folders, their reference field): the sample it writes
// is what that code is tested against. From records/ it takes only the
// big-endian field helpers and the UTC calendar.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calendar.h"
#include "igrf.h"
#include "instruments.h"

using namespace cruise;

namespace {

// Printed to standard error when no options are given, to standard output for --help, and appended
// to the message when an option lacks its value or is unknown.
constexpr const char* usage_text =
    "Usage: gencruise [options]\n"
    "Writes a synthetic cruise in the suite's input formats; see gencruise(1).\n"
    "  --seed N          random seed, 0 or more                 [1]\n"
    "  --days D          cruise length in days, fractions allowed [1]\n"
    "  --start DATE      first fix, YYYY-MM-DD or YYYY-MM-DDThh:mm (UTC),\n"
    "                    years 1991 to 2036                    [1996-09-10T00:00]\n"
    "  --out DIR         output folder, created if missing      [.]\n"
    "  --meridian        sail across the 0/360 degree meridian near the equator\n"
    "                    instead of the North Atlantic box\n"
    "  --mag-tz H        hours the magnetometer clock runs behind UTC [0]\n"
    "  --files LIST      comma-separated subset of:\n"
    "                    nav,depth,mag,grav,met,cb,cal,gps         [all]\n"
    "  --gps-hours H     hours of GPS log from the first fix, fractions\n"
    "                    allowed                                [the whole cruise]\n"
    "  --force           overwrite files that exist (never done without it)\n"
    "  -h, --help        this text\n"
    "  --version         the version\n";

// The defaults make a one-day cruise from 1996-09-10 00:00 UTC with seed 1, writing all eight
// files into the current folder; --files clears every file flag and then sets only the kinds it
// names.
struct Options {
    std::uint64_t seed = 1;
    std::int64_t minutes = 1440;
    Civil start{1996, 9, 10, 0, 0, 0};
    std::string out = ".";
    bool meridian = false;
    // The --mag-tz hours times 100, e.g. "-3.5" gives -350; parse keeps it within -1400..1400.
    int tz_hundredths = 0;
    bool nav = true, depth = true, mag = true, grav = true, met = true, cb = true, cal = true, gps = true;
    std::int64_t gps_seconds = -1;   // -1: the whole cruise
    bool force = false;
};

// A decimal number with at most `decimals` places, as an integer count of
// 10^-decimals; nullopt when the text is anything else.
std::optional<std::int64_t> decimal(std::string_view text, int decimals) {
    // A leading sign is taken off first, so "-.25" with two decimals is read as ".25" and gives
    // -25, while "+" or "." alone leaves whole and fraction both empty and is refused.
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view frac = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if ((whole.empty() && frac.empty()) || static_cast<int>(frac.size()) > decimals) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : whole) {
        // Digits stop being accepted once the value passes 10^11, so the whole part stays below
        // about 10^12, and the later multiplication by at most 10^6 cannot overflow 64 bits.
        if (c < '0' || c > '9' || value > 100000000000LL) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // The fraction is padded with zeros to exactly `decimals` digits: "1.5" with six decimals
    // becomes 1 then 15, 150, ... 1500000.
    for (int i = 0; i < decimals; ++i) {
        const char c = i < static_cast<int>(frac.size()) ? frac[static_cast<std::size_t>(i)] : '0';
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Two decimal digits at `at` as a number, or -1 if either is not a digit; the caller must have
// checked that both positions exist.
int two(std::string_view s, std::size_t at) {
    const char a = s[at], b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

Civil parse_start(std::string_view s) {
    // Only lengths 10 and 16 pass, and the length test comes first, so the indexing of s[4], s[7],
    // s[10] and s[13] never runs past the end.
    const bool with_time = s.size() == 16;
    if ((s.size() != 10 && !with_time) || s[4] != '-' || s[7] != '-' ||
        (with_time && (s[10] != 'T' || s[13] != ':')))
        stop("--start wants YYYY-MM-DD or YYYY-MM-DDThh:mm, not \"" + std::string(s) + "\"");
    // A non-digit makes two() return -1, which still yields some year here, so the year's two
    // halves are tested again on their own below; seconds are always 0.
    Civil c{two(s, 0) * 100 + two(s, 2), two(s, 5), two(s, 8), 0, 0, 0};
    if (with_time) {
        c.hour = two(s, 11);
        c.minute = two(s, 14);
    }
    if (two(s, 0) < 0 || two(s, 2) < 0 || !valid_date(c.year, c.month, c.day) || c.hour < 0 ||
        c.hour > 23 || c.minute < 0 || c.minute > 59)
        stop("--start: no such date and time: \"" + std::string(s) + "\"");
    if (c.year < 1991 || c.year > 2036)
        stop("--start: the year must lie in 1991..2036, where every program of the suite reads "
             "its two-digit years the same way");
    return c;
}

void parse_files(std::string_view list, Options& o) {
    // Repeated names are harmless, but an empty list, an empty name between commas or a trailing
    // comma reaches the final else and stops.
    o.nav = o.depth = o.mag = o.grav = o.met = o.cb = o.cal = o.gps = false;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name == "nav") o.nav = true;
        else if (name == "depth") o.depth = true;
        else if (name == "mag") o.mag = true;
        else if (name == "grav") o.grav = true;
        else if (name == "met") o.met = true;
        else if (name == "cb") o.cb = true;
        else if (name == "cal") o.cal = true;
        else if (name == "gps") o.gps = true;
        else stop("--files: unknown file kind \"" + std::string(name) +
                  "\" (nav, depth, mag, grav, met, cb, cal, gps)");
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
}

Options parse(int argc, char** argv) {
    Options o;
    if (argc < 2) {
        // Writing a whole cruise into the current folder is no default.
        std::fputs(usage_text, stderr);
        throw Stop{2};
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        // Options not in this list take a value either as "--opt=value" or as the next argument;
        // the next argument is taken even if it begins with "--".
        const bool flag = arg == "--meridian" || arg == "--help" || arg == "-h" || arg == "--force" ||
                          arg == "--version";
        if (!flag) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                stop(arg + " needs a value\n" + usage_text);
            }
        }
        if (arg == "--help" || arg == "-h") {
            if (std::fputs(usage_text, stdout) < 0 || std::fflush(stdout) != 0)
                stop(std::string("write error on standard output: ") + std::strerror(errno));
            // Throwing Stop unwinds to main, which returns its status as the exit code.
            throw Stop{0};
        } else if (arg == "--version") {
            if (std::fputs("gencruise (underway) " UNDERWAY_VERSION "\n", stdout) < 0 || std::fflush(stdout) != 0)
                stop(std::string("write error on standard output: ") + std::strerror(errno));
            throw Stop{0};
        } else if (arg == "--force") {
            o.force = true;
        } else if (arg == "--meridian") {
            o.meridian = true;
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            // from_chars into an unsigned type accepts no minus sign and reports values above
            // 2^64-1 as out of range; the pointer test refuses trailing characters such as "12x".
            const auto r = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (value.empty() || r.ec != std::errc{} || r.ptr != value.data() + value.size())
                stop("--seed wants a whole number, not \"" + value + "\"");
            o.seed = seed;
        } else if (arg == "--days") {
            const auto d = decimal(value, 6);
            if (!d || *d <= 0) stop("--days wants a positive number of days, not \"" + value + "\"");
            // Whole minutes: the navigation fixes come once a minute.
            o.minutes = (*d * 1440 + 500000) / 1000000;
            if (o.minutes < 1) stop("--days: the cruise must last at least one minute");
        } else if (arg == "--start") {
            o.start = parse_start(value);
        } else if (arg == "--out") {
            if (value.empty()) stop("--out wants a folder name");
            o.out = value;
        } else if (arg == "--mag-tz") {
            const auto h = decimal(value, 2);
            if (!h || *h < -1400 || *h > 1400)
                stop("--mag-tz wants hours from -14 to 14 with at most two decimals, not \"" +
                     value + "\"");
            o.tz_hundredths = static_cast<int>(*h);
        } else if (arg == "--files") {
            parse_files(value, o);
        } else if (arg == "--gps-hours") {
            const auto h = decimal(value, 6);
            if (!h || *h <= 0) stop("--gps-hours wants a positive number of hours, not \"" + value + "\"");
            // Hours in millionths to whole seconds, rounded half up: 0.5 hours gives (1800000000 +
            // 500000) / 1000000 = 1800 s.
            o.gps_seconds = (*h * 3600 + 500000) / 1000000;
            if (o.gps_seconds < 1) stop("--gps-hours: the GPS log must last at least one second");
        } else {
            stop("unknown option " + arg + "\n" + usage_text);
        }
    }
    return o;
}

// The options that decide the contents, as a command line, for the files' own
// comments (the output folder and the choice of files leave contents alone).
std::string describe(const Options& o) {
    // Trailing zeros and then a bare point are dropped: 2160 minutes gives "1.500000" and then
    // "1.5", while 1440 minutes gives "1.000000", then "1.", then "1".
    std::string days = fixed(static_cast<double>(o.minutes) / 1440.0, 6);
    while (days.back() == '0') days.pop_back();
    if (days.back() == '.') days.pop_back();
    char start[32];
    std::snprintf(start, sizeof start, "%04d-%02d-%02dT%02d:%02d", o.start.year, o.start.month,
                  o.start.day, o.start.hour, o.start.minute);
    std::string text = "gencruise --seed " + std::to_string(o.seed) + " --days " + days +
                       " --start " + start;
    if (o.meridian) text += " --meridian";
    if (o.tz_hundredths != 0)
        text += " --mag-tz " + fixed(static_cast<double>(o.tz_hundredths) / 100.0, 2);
    return text;
}

int run(int argc, char** argv) {
    const Options o = parse(argc, argv);
    // Cruise bounds in Unix seconds; end is the last second of the last whole minute of the
    // cruise.
    const std::int64_t begin = unix_from_civil(o.start);
    const std::int64_t end = begin + o.minutes * 60;
    const std::int64_t margin = 900;   // the gravity log runs a quarter hour either side
    // The end test includes the quarter-hour margin, because the gravity writer is called for
    // every second of the loop below, margin included.
    if (end + margin >= 2114380800LL)
        stop("the cruise must end before 2037-01-01, where the merge program's times end");

    // Only the last component of the path is created; an existing folder is accepted through
    // EEXIST.
    if (mkdir(o.out.c_str(), 0777) != 0 && errno != EEXIST)
        stop("cannot create folder " + o.out + ": " + std::strerror(errno));
    const std::string dir = o.out + "/";

    const Cruise cruise{o.seed, begin, end, describe(o)};
    const Region region = o.meridian ? Region{-4.0, 2.0, -3.0, 3.0} : Region{34.0, 38.0, -31.0, -25.0};
    const Earth earth(o.seed);
    igrf14();   // the built-in table, read before any file is made

    // Every file is checked before the first is made, so a refusal leaves none behind.
    const std::pair<bool, const char*> files[] = {
        {o.nav, "navigation.nav"}, {o.depth, "depth.tolts"}, {o.mag, "magnetics.tolts"},
        {o.grav, "gravity.log"},   {o.met, "arvo.met"},      {o.cb, "centrebeam.txt"},
        {o.cal, "BGM3_calibrations"}, {o.gps, "gps.nmea"}};
    allow_overwrite(o.force);
    if (!o.force) {
        // lstat does not follow a symbolic link, so a link by that name counts as existing even if
        // its target does not.
        for (const auto& [wanted, name] : files) {
            struct stat st {};
            if (wanted && lstat((dir + name).c_str(), &st) == 0)
                stop("cannot create " + dir + name + ": it exists (--force overwrites it)");
        }
    }

    std::unique_ptr<NavWriter> nav;
    std::unique_ptr<DepthWriter> depth;
    std::unique_ptr<MagWriter> mag;
    std::unique_ptr<GravLogWriter> grav;
    std::unique_ptr<MetWriter> met;
    std::unique_ptr<CentreBeamWriter> cb;
    std::unique_ptr<GpsWriter> gps;
    // Each writer is built here, so files open in this order; DepthWriter, for one, writes its
    // header lines in its constructor.
    if (o.nav) nav = std::make_unique<NavWriter>(dir + "navigation.nav", "navigation.nav", cruise);
    if (o.depth) depth = std::make_unique<DepthWriter>(dir + "depth.tolts", cruise, earth);
    if (o.mag) mag = std::make_unique<MagWriter>(dir + "magnetics.tolts", cruise, earth, o.tz_hundredths);
    if (o.grav) grav = std::make_unique<GravLogWriter>(dir + "gravity.log", cruise, earth);
    if (o.met) met = std::make_unique<MetWriter>(dir + "arvo.met", cruise);
    if (o.cb) cb = std::make_unique<CentreBeamWriter>(dir + "centrebeam.txt", cruise, earth);
    // The calibration file takes no part in the time loop; it is written whole at once.
    if (o.cal) write_calibration(dir + "BGM3_calibrations", cruise);
    // With no --gps-hours the span is the whole cruise; GpsWriter also cuts any span that would
    // run past the cruise end.
    if (o.gps) gps = std::make_unique<GpsWriter>(dir + "gps.nmea", cruise, o.gps_seconds < 0 ? end - begin : o.gps_seconds);

    Track track(o.seed, region, o.meridian, begin - margin, begin);
    // One pass per second from a quarter hour before the start to a quarter hour after the end;
    // every writer sees the same state for the second t and chooses for itself whether to write,
    // e.g. the depth writer only on its ping seconds, then the track advances one step.
    for (std::int64_t t = begin - margin; t <= end + margin; ++t) {
        const ShipState& s = track.state();
        if (nav) nav->at(t, s);
        if (depth) depth->at(t, s);
        if (mag) mag->at(t, s);
        if (grav) grav->at(t, s);
        if (met) met->at(t, s);
        if (cb) cb->at(t, s);
        if (gps) gps->at(t, s);
        track.step();
    }
    // Closing ends each file; DepthWriter::close, for one, ends its pending lines before closing
    // its file.
    if (nav) nav->close();
    if (depth) depth->close();
    if (mag) mag->close();
    if (grav) grav->close();
    if (met) met->close();
    if (cb) cb->close();
    if (gps) gps->close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Stop& s) {
        return s.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gencruise: %s\n", e.what());
        return 1;
    }
}
