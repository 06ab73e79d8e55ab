// Reads a merge file (40-byte big-endian records, pedigree first) into the
// report's series through the records unit, and checks on the way that it is
// one: any other file stops the run with the reason, never a page of noise.
#include "cruise.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "stop.h"

namespace mrgreport {

namespace {

// Loads a whole input file into memory and turns a merge file's bytes into a Cruise. read_input
// checks that the path is a regular file, then reads it with one read sized by fstat plus a loop
// for whatever follows. decode_cruise walks the bytes in steps of records::merge_reclen. The
// leading pedigree records go through a PedigreeReader, and the record length on the ##FT: line is
// checked against that step. Each later record is decoded into the track vectors and, for the
// values present, into the per-value series. Every failed check calls stop() with a message naming
// the file, so no partly filled Cruise is ever returned.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads errno when called, so it describes the most recent failing C library call and belongs in
// the same statement that reports it.
std::string reason() { return std::strerror(errno); }

// The record length the "##FT:" line gives, right-justified in its first four
// columns; -1 when it holds none.
long ft_record_length(const std::string& text) {
    // Skips the leading spaces. For example, "  40 bytes" gives i = 2 and a parse of 40, while a
    // text of spaces only, or an empty one, gives -1.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return -1;
    long n = -1;
    // A leading minus parses too, giving a negative number; the caller ignores negative results
    // just as it ignores -1.
    const auto [p, ec] = std::from_chars(text.data() + i, text.data() + text.size(), n);
    if (ec != std::errc{}) return -1;
    // The number must end the text or be followed by a space, so "40x" gives -1 and not 40.
    if (p != text.data() + text.size() && *p != ' ') return -1;
    return n;
}

}  // namespace

std::string read_input(const std::string& path, std::string_view what) {
    const std::string named = std::string(what) + " " + path;
    // Opened in binary mode and held by a unique_ptr, so the file is closed however the function
    // is left, including through stop().
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) stop("cannot open " + named + ": " + reason());
    struct stat st {};
    if (fstat(fileno(f.get()), &st) != 0) stop("cannot examine " + named + ": " + reason());
    // A folder or an endless device would be read for ever or not at all.
    if (!S_ISREG(st.st_mode)) stop(named + " is not a regular file");
    std::string content;
    // Sized from fstat so that a file that does not change is read by a single fread.
    content.resize(static_cast<std::size_t>(st.st_size));
    // A file that reports size 0 skips this read, and the loop below still picks up any bytes it
    // actually yields.
    std::size_t got = content.empty() ? 0 : std::fread(content.data(), 1, content.size(), f.get());
    if (got < content.size() && std::ferror(f.get())) stop("cannot read " + named + ": " + reason());
    // Shrinks to what was read when the file got shorter after fstat.
    content.resize(got);
    // A file that grew while it was read: take the rest as well.
    char buf[65536];
    // fread returns 0 at end of file and on error alike; the ferror check that follows tells the
    // two apart.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) content.append(buf, n);
    if (std::ferror(f.get())) stop("cannot read " + named + ": " + reason());
    return content;
}

Cruise decode_cruise(std::string_view bytes, const std::string& name) {
    const std::string file = "merge file " + name;
    constexpr std::size_t R = records::merge_reclen;
    // The checks run from the cheapest to the dearest: empty, then length, then the first record,
    // then each record in turn.
    if (bytes.empty()) stop(file + " is empty: it is no merge file");
    // A 120-byte file is three records, and a 121-byte one stops here.
    if (bytes.size() % R != 0)
        stop(file + " is no merge file, or is cut short: its length, " + std::to_string(bytes.size()) +
             " bytes, is not a multiple of 40");
    const auto* rec = reinterpret_cast<const unsigned char*>(bytes.data());
    // Because the first record must be a pedigree record, the pedigree loop below takes at least
    // one record, so first_data is at least 1.
    if (!records::is_pedigree(rec)) stop(file + " is no merge file: it has no pedigree");

    Cruise c;
    c.name = name;
    records::PedigreeReader pedigree;
    const std::size_t n = bytes.size() / R;
    // When every record is a pedigree record, first_data stays n, and the file has no data records
    // and empty series.
    std::size_t first_data = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (!records::is_pedigree(rec + i * R)) {
            first_data = i;
            break;
        }
        pedigree.add(bytes.substr(i * R, R));
    }
    c.pedigree = pedigree.lines();
    // Only ##FT: lines are checked, and a line whose text holds no number (result -1) passes. With
    // R equal to 40, a text of "  40" passes and "  80" stops the run.
    for (const records::PedigreeLine& line : c.pedigree) {
        if (line.key != "##FT:") continue;
        const long reclen = ft_record_length(line.text);
        if (reclen >= 0 && reclen != static_cast<long>(R))
            stop(file + " is no merge file: its pedigree gives records of " + std::to_string(reclen) +
                 " bytes (\"" + line.text + "\")");
    }

    const std::size_t data = n - first_data;
    c.t.reserve(data);
    c.lat.reserve(data);
    c.lon.reserve(data);
    for (std::size_t i = first_data; i < n; ++i) {
        const unsigned char* r = rec + i * R;
        const std::string where = file + ", record " + std::to_string(i + 1);
        // Pedigree records are allowed only as one block at the start of the file.
        if (records::is_pedigree(r)) stop(where + ": a pedigree record after the data records");
        const records::MergeRecord m = records::decode_merge(r);
        const records::Position& p = m.pos;
        if (!records::valid_position(p))
            stop(where + ": the position is out of range (" + std::to_string(p.nlatmn) + " " +
                 std::to_string(p.nlatpm) + " " + std::to_string(p.nlonmn) + " " + std::to_string(p.nlonpm) +
                 "): the file is damaged or no merge file");
        const double t = static_cast<double>(m.time);
        // Records are kept in file order and never sorted; each record earlier than the one before
        // it is only counted. For example, the times 10, 5, 7 count 1.
        if (!c.t.empty() && t < c.t.back()) ++c.backwards;
        c.t.push_back(t);
        c.lat.push_back(records::latitude(p));
        c.lon.push_back(records::longitude(p));
        for (int k = 0; k < records::merge_values; ++k) {
            // Missing values are skipped, so a value series can be shorter than c.t. Its t and v
            // are pushed together, so they stay the same length.
            if (m.mvalue[k] == records::missing) continue;
            // Each raw integer is scaled by its merge_unit entry into the physical unit of that
            // value.
            c.values[static_cast<std::size_t>(k)].t.push_back(t);
            c.values[static_cast<std::size_t>(k)].v.push_back(static_cast<double>(m.mvalue[k]) *
                                                              records::merge_unit[static_cast<std::size_t>(k)]);
        }
    }
    return c;
}

}  // namespace mrgreport
