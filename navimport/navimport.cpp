// The navimport run: command line, reading the log, the new navigation file
// (pedigree records, then one 38-byte record per fix) and the summary.
// The file is created with O_EXCL, so an existing file is never touched, and
// it is removed again on every failure after that, so that a file that exists
// afterwards is always whole.
#include "navimport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixes.h"
#include "pedigree_record.h"
#include "records.h"
#include "resample.h"
#include "utc.h"

namespace navimport {

namespace {

// Printed alone for --help, and appended to every command-line complaint, which stops with status
// 2.
constexpr const char* usage_text =
    "Usage: navimport [options] nmea-log navigation-file\n"
    "Turns a GPS log (NMEA GGA, RMC and ZDA sentences) into a new navigation file\n"
    "for tolvard; see navimport(1).\n"
    "  -d YYYY-MM-DD  UTC date of the log's first sentence, for a log without\n"
    "                 RMC or ZDA dates\n"
    "  -v knots       speed limit between kept fixes                [30]\n"
    "  -s seconds     smooth positions with a Gaussian of this standard\n"
    "                 deviation                                     [no smoothing]\n"
    "  -i seconds     write a fix every so many seconds, on whole multiples\n"
    "                 of the interval                               [every kept fix]\n"
    "  --help, --version\n";

// navimport_main points this at the caller's error stream before run starts, so stop() reports
// where the summary goes.
std::FILE* err_stream = stderr;

// Reports and throws Stop rather than exiting, so unwinding runs the destructors: the log's Closer
// closes it and an unkept NewFile is unlinked. Status 1 is for run-time failures; command-line
// errors pass 2.
[[noreturn]] void stop(std::string_view message, int status = 1) {
    std::fprintf(err_stream, "navimport: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(err_stream);
    throw Stop{status};
}

// Flushes and checks ferror as well, so a failure hidden in stdio buffering is reported here
// rather than lost at exit.
void put(std::FILE* f, std::string_view text, const char* what) {
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0 ||
        std::ferror(f) != 0)
        stop(std::string("write error on ") + what + ": " + std::strerror(errno));
}

// The text_* fields keep each value as the user typed it, for the ##CM pedigree line; text_knots
// starts as "30" to match max_knots.
struct Options {
    std::optional<std::int32_t> first_day;
    double max_knots = 30.0;
    ResampleOptions resample;
    std::string text_sigma, text_interval, text_knots = "30";
    std::string log, nav;
};

// A plain decimal number ("30", "0.5"); nullopt for anything else.
std::optional<double> number(std::string_view s) {
    // The character filter rejects signs, exponents, spaces, "inf" and "nan" before from_chars
    // runs, and requiring every byte to be consumed rejects text such as "1.2.3".
    if (s.empty()) return std::nullopt;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::int32_t parse_day(std::string_view s) {
    auto bad = [&]() -> std::int32_t {
        stop("-d wants a date YYYY-MM-DD from 1970-01-01 to 2036-12-31, not \"" + std::string(s) + "\"", 2);
    };
    // The length and dash positions are checked before any index is read, so the digit loop never
    // reads past the end.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') bad();
    int y = 0, m = 0, d = 0;
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (s[i] < '0' || s[i] > '9') bad();
    y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    m = (s[5] - '0') * 10 + (s[6] - '0');
    d = (s[8] - '0') * 10 + (s[9] - '0');
    // Years are bounded to 1970..2036, the span the navigation file holds (select_fixes counts
    // times from 2037 on as out of range). The result is days since 1970-01-01, so the first
    // allowed day gives 0.
    if (y < 1970 || y > 2036 || !records::valid_date(y, m, d)) bad();
    return static_cast<std::int32_t>(records::unix_seconds({y, m, d, 0, 0, 0}) / 86400);
}

// Options and operands may be mixed. A lone "-" is an operand, "--" ends the options, and a value
// is attached ("-v20") or is the next argument ("-v 20"). A repeated option keeps its last value.
Options parse(int argc, char** argv) {
    Options o;
    std::vector<std::string> positional;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_done || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        const char letter = arg[1];
        // Any "--word" lands here, including --help given with other arguments, since run accepts
        // --help and --version only as the sole argument.
        if (arg.size() > 2 && arg[1] == '-') stop("unknown option " + arg + "\n" + usage_text, 2);
        if (letter != 'd' && letter != 'v' && letter != 's' && letter != 'i')
            stop("unknown option " + arg + "\n" + usage_text, 2);
        std::string value;
        if (arg.size() > 2) value = arg.substr(2);
        else if (i + 1 < argc) value = argv[++i];
        else stop(arg + " needs a value\n" + usage_text, 2);
        if (letter == 'd') {
            o.first_day = parse_day(value);
        } else if (letter == 'v') {
            const auto v = number(value);
            if (!v || *v <= 0.0 || *v > 1000.0)
                stop("-v wants a speed limit in knots above 0 and up to 1000, not \"" + value + "\"", 2);
            o.max_knots = *v;
            o.text_knots = value;
        } else if (letter == 's') {
            const auto v = number(value);
            if (!v || *v <= 0.0 || *v > 86400.0)
                stop("-s wants a Gaussian width in seconds above 0 and up to 86400, not \"" + value + "\"", 2);
            o.resample.sigma_s = *v;
            o.text_sigma = value;
        } else {
            const auto v = number(value);
            // "10.0" passes, because the value is compared after parsing, but "2.5" does not.
            if (!v || *v < 1.0 || *v > 86400.0 || *v != std::floor(*v))
                stop("-i wants a whole number of seconds from 1 to 86400, not \"" + value + "\"", 2);
            o.resample.interval_s = static_cast<std::int64_t>(*v);
            o.text_interval = value;
        }
    }
    if (positional.size() != 2) stop(std::string("wants a GPS log and a navigation file\n") + usage_text, 2);
    o.log = positional[0];
    o.nav = positional[1];
    return o;
}

// The log, read in large pieces and cut into lines. A line longer than any
// logger writes is cut: its first max_line bytes are taken, the rest skipped.
constexpr std::size_t max_line = 4096;

// Requires a regular file and reads it in 1 MiB pieces. An unfinished line is carried to the front
// of the buffer, and Closer closes the descriptor on every path, including a stop.
void read_log(const std::string& path, LogReader& reader) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) stop("cannot open " + path + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) stop("cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) stop("cannot read " + path + ": not a regular file");
    std::vector<char> buffer(1 << 20);
    std::size_t held = 0;
    bool skipping = false;   // inside the rest of a cut line
    while (true) {
        // New bytes go after the carried-over ones. After each round held is below max_line, so
        // there is always room.
        const ssize_t n = ::read(fd, buffer.data() + held, buffer.size() - held);
        if (n < 0) {
            if (errno == EINTR) continue;
            stop("cannot read " + path + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        const std::size_t end = held + static_cast<std::size_t>(n);
        std::size_t from = 0;
        while (true) {
            const void* nl = std::memchr(buffer.data() + from, '\n', end - from);
            if (nl == nullptr) break;
            const auto at = static_cast<std::size_t>(static_cast<const char*>(nl) - buffer.data());
            // A line whose newline arrived in this piece is cut to max_line here. The line that
            // ends a skip is not passed on, because it is the tail of a cut line.
            if (!skipping) reader.line(std::string_view(buffer.data() + from, std::min(at - from, max_line)));
            skipping = false;
            from = at + 1;
        }
        held = end - from;
        // While skipping, the bytes of the cut line are dropped as they arrive. Otherwise, a
        // partial line that has reached max_line is passed on at once. For example, 5000 bytes
        // with no newline pass their first 4096, and everything up to the next newline is
        // discarded.
        if (skipping) {
            held = 0;
        } else if (held >= max_line) {
            reader.line(std::string_view(buffer.data() + from, max_line));
            skipping = true;
            held = 0;
        }
        if (held > 0 && from > 0) std::memmove(buffer.data(), buffer.data() + from, held);
    }
    // A last line without a newline is still read.
    if (held > 0) reader.line(std::string_view(buffer.data(), held));
}

// The new navigation file; removed again unless kept.
class NewFile {
public:
    // O_EXCL makes creation fail if the path exists, including as a dangling link. The mode is
    // reduced by the umask.
    explicit NewFile(const std::string& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd_ < 0) {
            if (errno == EEXIST) stop("will not overwrite " + path + ": it exists");
            stop("cannot create " + path + ": " + std::strerror(errno));
        }
    }
    // Unless keep() was called, the file is unlinked. Because it is created only after the log has
    // been read, a failure reading the log never leaves a file behind.
    ~NewFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!keep_) ::unlink(path_.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Used as the file's own date in the ##FD pedigree line; 0 when fstat fails.
    std::int64_t mtime() const {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
    }
    // Loops over partial writes. A write of zero bytes has no errno, so it is reported as a full
    // device.
    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) stop("write error on " + path_ + ": " + std::strerror(n < 0 ? errno : ENOSPC));
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // fd_ is cleared first, so the destructor does not close the descriptor again. A failed close
    // stops without keep(), and the file is removed.
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) stop("write error on " + path_ + ": " + std::strerror(errno));
    }
    void keep() { keep_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool keep_ = false;
};

// Modification time of a path itself (a link's own time); nullopt when it
// cannot be examined.
std::optional<std::int64_t> path_time(const std::string& path) {
    // lstat reports a link's own time rather than its target's.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtime);
}

// Drops the blank left after the host name when USER is unset.
std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Pedigree lines follow a fixed order: file type, name and date, program and its date, host and
// user, directory, input and its date, method, then the end marker. Each line is laid out for the
// 38-byte record length.
std::string pedigree(const Options& o, const std::string& program, std::int64_t file_time) {
    constexpr std::size_t r = records::nav_reclen;
    std::string p;
    p += records::pedigree_line("##FT:", "  38 navigation by navimport", r);
    p += records::pedigree_line("##FN:", o.nav, r);
    p += records::pedigree_line("##FD:", records::pedigree_time(file_time), r);
    p += records::pedigree_line("##PN:", program, r);
    std::optional<std::int64_t> pt = path_time(program);
    // A bare program name found through PATH usually does not name a path from the working
    // directory, so the running executable's link is tried next.
    if (!pt) pt = path_time("/proc/self/exe");
    p += records::pedigree_line("##PD:", records::pedigree_time(pt.value_or(0)), r);
    char host[256] = {};
    // The buffer is zeroed and gethostname gets one byte less than its size, so a truncated name
    // stays terminated.
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const char* user = std::getenv("USER");
    p += records::pedigree_line("##HU:", trim_right(std::string(host) + " " + (user != nullptr ? user : "")), r);
    std::string cwd;
    // getcwd with a null buffer allocates one, which is freed after copying; on failure the
    // directory line is empty.
    if (char* d = ::getcwd(nullptr, 0)) {
        cwd = d;
        std::free(d);
    }
    p += records::pedigree_line("##CD:", cwd, r);
    p += records::pedigree_line("##IN1:", o.log, r);
    p += records::pedigree_line("##ID1:", records::pedigree_time(path_time(o.log).value_or(0)), r);
    std::string how = "GGA and RMC fixes, speed limit " + o.text_knots + " kn";
    if (o.resample.sigma_s > 0.0) how += ", Gaussian smoothing sigma " + o.text_sigma + " s";
    if (o.resample.interval_s > 0) how += ", a fix every " + o.text_interval + " s";
    p += records::pedigree_line("##CM:", how, r);
    p += records::pedigree_line("##*end", " FILE PEDIGREE ******", r);
    return p;
}

// floor_div sends times before 1970 to the earlier second, for example -1 ms becomes -1 s.
std::string iso_ms(std::int64_t t_ms) {
    return records::iso_time(floor_div(t_ms, 1000));
}

std::string summary(const Counts& c, const std::vector<Gap>& g, std::size_t written) {
    std::string s;
    auto row = [&](const char* label, std::int64_t v) {
        char text[96];
        // Labels are padded to 28 columns, so the counts line up.
        std::snprintf(text, sizeof text, "%-28s%lld\n", label, static_cast<long long>(v));
        s += text;
    };
    row("lines read", c.lines);
    row("GGA sentences", c.gga);
    row("RMC sentences", c.rmc);
    row("ZDA sentences", c.zda);
    row("other sentences", c.other);
    row("lines without a sentence", c.no_sentence);
    row("checksum failures", c.bad_checksum);
    row("malformed sentences", c.malformed);
    row("same-second sentences", c.same_second);
    row("fixes kept", c.kept);
    row("dropped, marked invalid", c.invalid);
    row("dropped, time not later", c.not_later);
    row("dropped, too fast", c.too_fast);
    row("dropped, unconfirmed", c.lone);
    row("dropped, time out of range", c.out_of_range);
    row("fixes written", static_cast<std::int64_t>(written));
    row("gaps longer than a minute", static_cast<std::int64_t>(g.size()));
    for (const Gap& gap : g) {
        char text[128];
        // Durations are whole seconds, with the remainder dropped: a gap of 90500 ms prints as 90
        // s.
        std::snprintf(text, sizeof text, "  %s to %s  %lld s\n", iso_ms(gap.from_ms).c_str(),
                      iso_ms(gap.to_ms).c_str(), static_cast<long long>((gap.to_ms - gap.from_ms) / 1000));
        s += text;
    }
    return s;
}

int run(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        put(out, usage_text, "standard output");
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        put(out, "navimport (underway) " UNDERWAY_VERSION "\n", "standard output");
        return 0;
    }
    const Options o = parse(argc, argv);

    LogReader reader;
    read_log(o.log, reader);
    NewFile nav(o.nav);

    std::vector<Event>& events = reader.events();
    Counts& counts = reader.counts();
    bool any_fix = false;
    // Only valid GGA and RMC sentences count as fixes, since ZDA sentences carry no position.
    for (const Event& e : events) any_fix = any_fix || (e.valid && e.kind != Kind::zda);
    // Without any date, a log holding valid fixes cannot be placed in time and stops, which
    // removes the new file. A log holding none goes on, so its invalid sentences are still
    // counted; it then stops at the empty check below, after the summary.
    if (!date_events(events, o.first_day)) {
        if (any_fix)
            stop(o.log + " has no date: no RMC or ZDA sentence carries one; give the date of its first "
                         "day with -d YYYY-MM-DD");
        // Nothing to keep, but the invalid fixes are still counted, by their times of day.
        for (Event& e : events) e.t_ms = e.tod_ms;
    }
    const std::vector<Fix> fixes = select_fixes(events, o.max_knots, counts);
    const std::vector<records::NavRecord> recs = resample(fixes, o.resample);

    // The new file's own mtime dates the file in its pedigree.
    std::string bytes = pedigree(o, argc > 0 ? argv[0] : "navimport", nav.mtime());
    const std::size_t head = bytes.size();
    // Grown once, so each record is encoded straight into its 38-byte slot after the pedigree.
    bytes.resize(head + recs.size() * records::nav_reclen);
    for (std::size_t i = 0; i < recs.size(); ++i)
        records::encode_nav(recs[i], reinterpret_cast<unsigned char*>(bytes.data() + head + i * records::nav_reclen));

    // The summary is printed before the empty check, so a run with nothing to write still reports
    // why.
    put(err, summary(counts, gaps(fixes), recs.size()), "standard error");
    if (recs.empty()) stop(o.log + ": no fix to write");
    // keep() comes only after both the write and the close succeed; any stop before it leaves no
    // file.
    nav.write(bytes);
    nav.close();
    nav.keep();
    return 0;
}

}  // namespace

int navimport_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    err_stream = err;
    // Any Stop thrown during the run becomes the return status here.
    try {
        return run(argc, argv, out, err);
    } catch (const Stop& s) {
        return s.status;
    }
}

}  // namespace navimport
