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

#include "merge_record.h"
#include "mrglist.h"

namespace {

struct Stop {
    int status;
};   // thrown only by stop(), caught only in main

[[noreturn]] void stop(std::string_view message, int status = 1) {
    std::fprintf(stderr, "mrglist: %.*s\n", static_cast<int>(message.size()), message.data());
    throw Stop{status};
}

constexpr const char* usage_text =
    "usage: mrglist [-c] [-s] merge-file\n"
    "  -c  comma-separated values with a header row, without the pedigree\n"
    "  -s  only a summary: records, and how many carry each value";

// The input merge file; closed by the destructor.
class InFile {
public:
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

void put(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        stop(std::string("write error on standard output: ") + std::strerror(errno));
}

std::string value(std::int32_t v, std::int64_t factor, int decimals) {
    if (v == merge_missing) return "NaN";
    return scaled(static_cast<std::int64_t>(v) * factor, decimals);
}

std::string padded(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string degrees(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", d);
    return text;
}

// Depth is in 0.075 m: 75 units of a millimetre, three decimals of a metre.
std::string data_line(const MergeRecord& r, bool csv) {
    const std::string fields[] = {
        iso_time(r.time),
        degrees(latitude(r)),
        degrees(longitude(r)),
        value(r.mvalue[0], 75, 3),
        value(r.mvalue[1], 1, 1),
        value(r.mvalue[2], 1, 1),
        value(r.mvalue[3], 1, 0),
        value(r.mvalue[4], 1, 2),
    };
    static constexpr std::size_t widths[] = {20, 11, 12, 10, 9, 8, 8, 9};
    std::string line;
    for (std::size_t i = 0; i < 8; ++i) {
        if (i > 0) line += csv ? "," : " ";
        line += csv ? fields[i] : padded(fields[i], widths[i]);
    }
    line += '\n';
    return line;
}

struct Summary {
    long long pedigree_lines = 0;
    long long records = 0;
    long long backwards = 0;   // records earlier than the record before
    long long carry[5] = {0, 0, 0, 0, 0};
    std::int32_t first = 0, last = 0;
};

// Collects the pedigree records of one line: a record continues the line
// before it when it repeats its key, that record was filled to the end, and it
// carries text of its own (a line's last record always ends in text, so a
// record of key and blanks is an empty line of its own). Two lines under one
// key whose first fills its records exactly cannot be told from one long line.
class PedigreeLine {
public:
    bool empty() const { return key_.empty(); }
    bool continues(const PedigreePiece& p) const {
        return !key_.empty() && p.key == key_ && last_full_ &&
               p.text.find_first_not_of(' ') != std::string_view::npos;
    }
    void start(const PedigreePiece& p) {
        key_ = p.key;
        text_ = p.text;
        last_full_ = !p.text.empty() && p.text.back() != ' ';
    }
    void append(const PedigreePiece& p) {
        text_ += p.text;
        last_full_ = !p.text.empty() && p.text.back() != ' ';
    }
    std::string take() {
        std::string line = key_ + text_;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        key_.clear();
        text_.clear();
        return line + "\n";
    }

private:
    std::string key_, text_;
    bool last_full_ = false;
};

int run(int argc, char** argv) {
    bool csv = false, summary_only = false;
    int c;
    opterr = 0;
    while ((c = getopt(argc, argv, "cs")) != -1) {
        if (c == 'c') csv = true;
        else if (c == 's') summary_only = true;
        else stop(std::string("unknown option -") + static_cast<char>(optopt) + "\n" + usage_text, 2);
    }
    if (argc - optind != 1) stop(std::string("one merge file is needed\n") + usage_text, 2);
    const std::string path = argv[optind];

    InFile in(path);
    struct stat st {};
    if (fstat(fileno(in.get()), &st) != 0) stop("cannot examine " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) stop(path + " is not a merge file: not a regular file");
    if (st.st_size == 0) stop(path + " is not a merge file: it is empty");
    if (st.st_size % static_cast<off_t>(merge_reclen) != 0)
        stop(path + " is not a merge file: its length, " + std::to_string(st.st_size) +
             " bytes, is not a multiple of " + std::to_string(merge_reclen));

    static char outbuf[1 << 16];
    std::setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);
    if (csv && !summary_only)
        put("time,latitude,longitude,depth_m,mag_total_nT,mag_anomaly_nT,gravity_mGal,"
            "free_air_mGal\n");

    Summary sum;
    PedigreeLine ped;
    unsigned char rec[merge_reclen];
    long long recno = 0;
    while (std::fread(rec, 1, merge_reclen, in.get()) == merge_reclen) {
        ++recno;
        if (is_pedigree(rec)) {
            if (sum.records > 0)
                stop(path + ": record " + std::to_string(recno) +
                     " is a pedigree record after the data records; the file is damaged");
            const PedigreePiece piece = split_pedigree(rec);
            if (ped.continues(piece)) {
                ped.append(piece);
                continue;
            }
            if (!ped.empty()) {
                const std::string line = ped.take();
                if (!csv && !summary_only) put(line);
            }
            ped.start(piece);
            ++sum.pedigree_lines;
            continue;
        }
        if (recno == 1) stop(path + " is not a merge file: it has no pedigree");
        if (!ped.empty()) {
            const std::string line = ped.take();
            if (!csv && !summary_only) put(line);
        }
        const MergeRecord r = decode_record(rec);
        if (sum.records == 0) sum.first = r.time;
        else if (r.time < sum.last) ++sum.backwards;
        sum.last = r.time;
        ++sum.records;
        for (int i = 0; i < 5; ++i)
            if (r.mvalue[i] != merge_missing) ++sum.carry[i];
        if (!summary_only) put(data_line(r, csv));
    }
    if (std::ferror(in.get())) stop("read error on " + path + ": " + std::strerror(errno));
    if (recno * static_cast<long long>(merge_reclen) != static_cast<long long>(st.st_size))
        stop(path + " changed while it was read");
    if (!ped.empty()) {
        const std::string line = ped.take();
        if (!csv && !summary_only) put(line);
    }

    if (summary_only) {
        char text[160];
        auto row = [&text](const char* name, long long n) {
            std::snprintf(text, sizeof text, "%-26s %lld\n", name, n);
            put(text);
        };
        put("merge file                 " + path + "\n");
        row("pedigree lines", sum.pedigree_lines);
        row("data records", sum.records);
        if (sum.records > 0) {
            put("first record               " + iso_time(sum.first) + "\n");
            put("last record                " + iso_time(sum.last) + "\n");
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

int mrglist_main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Stop& s) {
        return s.status;
    }
}

#ifndef MRGLIST_NO_MAIN
int main(int argc, char** argv) {
    return mrglist_main(argc, argv);
}
#endif
