// mrglist: lists a merge file as text. First the pedigree, one line per
// pedigree line (continuation records joined again), then one line per data
// record: UTC time, latitude, longitude, depth (m), magnetic total field and
// anomaly (nT), total gravity and free-air anomaly (mGal), "NaN" for a missing
// value. -c writes comma-separated values with a header row instead (no
// pedigree); -s writes only a summary: how many records, and how many carry
// each value.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "listing.h"
#include "pedigree_record.h"
#include "records.h"
#include "utc.h"

namespace {

// Carries only the exit status, because stop() has already printed the message.
struct Stop {
    int status;
};   // thrown only by stop(), caught only in mrglist_main

// "%.*s" is used because a string_view need not end in a null byte.
[[noreturn]] void stop(std::string_view message, int status = 1) {
    std::fprintf(stderr, "mrglist: %.*s\n", static_cast<int>(message.size()), message.data());
    throw Stop{status};
}

constexpr const char* command_line = "mrglist [-c] [-s] merge-file";
constexpr const char* options_text =
    "  -c  comma-separated values with a header row, without the pedigree\n"
    "  -s  only a summary: records, and how many carry each value";
// Appended to every usage error, which exits with status 2.
const std::string usage_text = std::string("usage: ") + command_line + "\n" + options_text;

// The input merge file; closed by the destructor.
class InFile {
public:
    // A failed open stops the run inside the constructor, so the destructor never sees a null
    // stream.
    explicit InFile(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {
        if (f_ == nullptr) stop("cannot open " + path + ": " + std::strerror(errno));
    }
    ~InFile() { std::fclose(f_); }
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;
    std::FILE* get() const { return f_; }

private:
    std::FILE* f_;
};

// Checks only the byte count; errors that surface while the buffer is flushed are caught by the
// final fflush and ferror check in run.
void put(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        stop(std::string("write error on standard output: ") + std::strerror(errno));
}

// The product is formed in 64 bits, so 75 times a large 32-bit depth cannot overflow; depth 1000
// becomes 75000 mm, and scaled(75000, 3) gives "75.000".
std::string value(std::int32_t v, std::int64_t factor, int decimals) {
    if (v == records::missing) return "NaN";
    return scaled(static_cast<std::int64_t>(v) * factor, decimals);
}

// Right-aligns text; text longer than the width is kept whole, which shifts the later columns.
std::string padded(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string degrees(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", d);
    return text;
}

// Depth is in 0.075 m: 75 units of a millimetre, three decimals of a metre.
std::string data_line(const records::MergeRecord& r, bool csv) {
    using namespace records;
    // Fields in column order, matching the CSV header and the widths below.
    const std::string fields[] = {
        iso_time(r.time),
        degrees(latitude(r.pos)),
        degrees(longitude(r.pos)),
        value(r.mvalue[depth], 75, 3),
        value(r.mvalue[total_field], 1, 1),
        value(r.mvalue[anomaly], 1, 1),
        value(r.mvalue[gravity], 1, 0),
        value(r.mvalue[free_air], 1, 2),
    };
    // Minimum column widths for the text layout; CSV fields are never padded, so "NaN" takes 3
    // characters there and 10 in the depth column.
    static constexpr std::size_t widths[] = {20, 11, 12, 10, 9, 8, 8, 9};
    std::string line;
    for (std::size_t i = 0; i < 8; ++i) {
        if (i > 0) line += csv ? "," : " ";
        line += csv ? fields[i] : padded(fields[i], widths[i]);
    }
    line += '\n';
    return line;
}

// first and last are the times of the first and latest data records; backwards compares each
// record only with the one just before, so times 10, 5, 7 count one.
struct Summary {
    long long records = 0;
    long long backwards = 0;   // records earlier than the record before
    long long carry[records::merge_values] = {};
    std::int32_t first = 0, last = 0;
};

// The pedigree lines as the records unit joins them, each printed once it is
// complete: when a record starts the next line, and the last one before the
// first data record or at the end of the file.
class PedigreeListing {
public:
    // add() prints every line except the last, because the next pedigree record may still continue
    // it; finish() prints the rest. put_ remembers what is printed, so finish() may be called for
    // every data record and prints only once.
    explicit PedigreeListing(bool shown) : shown_(shown) {}
    void add(const unsigned char* rec) {
        reader_.add(std::string_view(reinterpret_cast<const char*>(rec), records::merge_reclen));
        put_done(reader_.lines().size() - 1);
    }
    void finish() { put_done(reader_.lines().size()); }
    // Counts every joined line, whether printed or not.
    long long count() const { return static_cast<long long>(reader_.lines().size()); }

private:
    void put_done(std::size_t done) {
        for (; put_ < done; ++put_) {
            const records::PedigreeLine& l = reader_.lines()[put_];
            if (shown_) put(l.key + l.text + "\n");
        }
    }
    records::PedigreeReader reader_;
    std::size_t put_ = 0;
    bool shown_;
};

// --help and --version, each the only argument.
bool answered(int argc, char** argv) {
    // Any other argument count leaves option handling to getopt in run.
    if (argc != 2) return false;
    const std::string_view word = argv[1];
    if (word == "--help") {
        put(std::string("Usage: ") + command_line + "\n" +
            "Lists a merge file as text: its pedigree, then one line per record.\n" + options_text +
            "\nsee mrglist(1)\n");
    } else if (word == "--version") {
        put("mrglist (underway) " UNDERWAY_VERSION "\n");
    } else {
        return false;
    }
    // Flushes at once so a write error is seen before the exit status is chosen.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        stop(std::string("write error on standard output: ") + std::strerror(errno));
    return true;
}

int run(int argc, char** argv) {
    if (answered(argc, argv)) return 0;
    bool csv = false, summary_only = false;
    int c;
    // getopt's own message is turned off; the bad letter is taken from optopt and reported with
    // the usage and status 2.
    opterr = 0;
    while ((c = getopt(argc, argv, "cs")) != -1) {
        if (c == 'c') csv = true;
        else if (c == 's') summary_only = true;
        else stop(std::string("unknown option -") + static_cast<char>(optopt) + "\n" + usage_text, 2);
    }
    // Exactly one operand must remain after the options.
    if (argc - optind != 1) stop(std::string("one merge file is needed\n") + usage_text, 2);
    const std::string path = argv[optind];

    InFile in(path);
    struct stat st {};
    // fstat is called on the open stream's descriptor, so the checks apply to the same file that
    // is read.
    if (fstat(fileno(in.get()), &st) != 0) stop("cannot examine " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) stop(path + " is not a merge file: not a regular file");
    if (st.st_size == 0) stop(path + " is not a merge file: it is empty");
    constexpr std::size_t reclen = records::merge_reclen;
    // The file must hold whole records; a trailing partial record is refused before anything is
    // listed.
    if (st.st_size % static_cast<off_t>(reclen) != 0)
        stop(path + " is not a merge file: its length, " + std::to_string(st.st_size) +
             " bytes, is not a multiple of " + std::to_string(reclen));

    // The buffer is static because it must outlive every use of stdout; setvbuf is called before
    // anything is written on this path, as setvbuf requires.
    static char outbuf[1 << 16];
    std::setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);
    if (csv && !summary_only)
        put("time,latitude,longitude,depth_m,mag_total_nT,mag_anomaly_nT,gravity_mGal,"
            "free_air_mGal\n");

    Summary sum;
    PedigreeListing ped(!csv && !summary_only);
    unsigned char rec[reclen];
    long long recno = 0;
    // A short read ends the loop; ferror below tells a read error apart from end of file.
    while (std::fread(rec, 1, reclen, in.get()) == reclen) {
        ++recno;
        if (records::is_pedigree(rec)) {
            // All pedigree records must come before the first data record.
            if (sum.records > 0)
                stop(path + ": record " + std::to_string(recno) +
                     " is a pedigree record after the data records; the file is damaged");
            ped.add(rec);
            continue;
        }
        // A first record that is a data record means the file has no pedigree.
        if (recno == 1) stop(path + " is not a merge file: it has no pedigree");
        // Prints the last pedigree line; only the first call after the pedigree prints anything.
        ped.finish();
        const records::MergeRecord r = records::decode_merge(rec);
        if (sum.records == 0) sum.first = r.time;
        else if (r.time < sum.last) ++sum.backwards;
        sum.last = r.time;
        ++sum.records;
        for (int i = 0; i < records::merge_values; ++i)
            if (r.mvalue[i] != records::missing) ++sum.carry[i];
        // -s skips the per-record lines but still counts.
        if (!summary_only) put(data_line(r, csv));
    }
    if (std::ferror(in.get())) stop("read error on " + path + ": " + std::strerror(errno));
    // A record count that differs from the size seen by fstat means the file grew or shrank during
    // the read.
    if (recno * static_cast<long long>(reclen) != static_cast<long long>(st.st_size))
        stop(path + " changed while it was read");
    // Needed for a file that holds only pedigree records, where the loop never calls finish().
    ped.finish();

    if (summary_only) {
        char text[160];
        // The name is left-aligned in 26 columns plus a space, the same 27 columns as the fixed
        // labels printed directly.
        auto row = [&text](const char* name, long long n) {
            std::snprintf(text, sizeof text, "%-26s %lld\n", name, n);
            put(text);
        };
        put("merge file                 " + path + "\n");
        row("pedigree lines", ped.count());
        row("data records", sum.records);
        if (sum.records > 0) {
            put("first record               " + records::iso_time(sum.first) + "\n");
            put("last record                " + records::iso_time(sum.last) + "\n");
        }
        row("times going backwards", sum.backwards);
        row("with depth", sum.carry[0]);
        row("with magnetic field", sum.carry[1]);
        row("with magnetic anomaly", sum.carry[2]);
        row("with gravity", sum.carry[3]);
        row("with free-air anomaly", sum.carry[4]);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        stop(std::string("write error on standard output: ") + std::strerror(errno));
    return 0;
}

}  // namespace

// The sign is printed separately from the unsigned magnitude, so values between -1 and 0 keep it:
// scaled(-5, 2) has magnitude 5 and scale 100, which gives "-0.05"; scaled(-1234, 2) gives
// "-12.34". The fraction is zero-padded to the given number of decimals.
std::string scaled(std::int64_t units, int decimals) {
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const std::uint64_t a = units < 0 ? static_cast<std::uint64_t>(-units) : static_cast<std::uint64_t>(units);
    char text[48];
    if (decimals == 0) {
        std::snprintf(text, sizeof text, "%s%llu", units < 0 ? "-" : "",
                      static_cast<unsigned long long>(a));
    } else {
        std::snprintf(text, sizeof text, "%s%llu.%0*llu", units < 0 ? "-" : "",
                      static_cast<unsigned long long>(a / static_cast<std::uint64_t>(scale)), decimals,
                      static_cast<unsigned long long>(a % static_cast<std::uint64_t>(scale)));
    }
    return text;
}

// No message is printed here; stop() already did.
int mrglist_main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Stop& s) {
        return s.status;
    }
}
