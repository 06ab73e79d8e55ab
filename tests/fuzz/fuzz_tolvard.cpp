// links: merge
// Every reader of the merge program, chosen by the low three bits of the
// first byte of the input (modulo 7):
//   0 depth series, 1 magnetics series, 2 gravity series (header included):
//     the rest of the input is the file; bit 3 of the first byte starts the
//     reader in its first pass (values before 2001-01-01 dropped).
//   3 navigation records, driven the way the merge loop drives them:
//     byte 1 flags (bit 0: BEG given, bit 1: END given), byte 2 the number K
//     of series times, then BEG and END (int32 each, big-endian), K series
//     times, and the record file.
//   4 a coefficient file: the rest is the file the model for 2001.0 is loaded
//     from; the field is then taken at a few places and dates.
//   5 the command line: the rest split at NUL bytes into arguments, run in a
//     folder of its own that holds small input files (nav, dep, mag, grv).
//   6 a whole merge: byte 1 flags (bits 0-2: a depth, magnetics, gravity
//     file given; bit 3: END 380101 0000), then the navigation file and the
//     three series, separated by the bytes "\x01\x02". The reference field is
//     a constant: the coefficient files have a selector of their own.
// Every stop unwinds as Stop and is caught here; nothing may exit.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bigendian.h"
#include "geomag.h"
#include "mrgcom.h"
#include "mrgdrv.h"
#include "navtol.h"
#include "partol.h"
#include "records.h"
#include "series.h"
#include "stop.h"
#include "units.h"
#include "fuzz_support.h"

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

namespace {

std::FILE* sink = nullptr;       // where the readers' lines go
std::string work;                // the command line's folder
std::string magfld;              // the coefficient folder
int nav_fd = -1;                 // the navigation file, in memory

const char* const kept_files[] = {"nav", "dep", "mag", "grv"};

void write_file(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

std::string make_dir(const char* pattern) {
    std::string t = std::string(P_tmpdir) + "/" + pattern;
    if (::mkdtemp(t.data()) == nullptr) std::abort();
    return t;
}

// The names in a folder, "." and ".." left out; an empty list if it cannot be read.
std::vector<std::string> folder_entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

// Everything in the command line's folder except its inputs goes again.
void clean_work() {
    for (const auto& n : folder_entries(work)) {
        bool keep = false;
        for (const char* k : kept_files) keep = keep || n == k;
        if (!keep) ::unlink((work + "/" + n).c_str());
    }
}

// The folders go again when the run ends.
void remove_folders() {
    for (const std::string& dir : {work, magfld}) {
        for (const auto& n : folder_entries(dir)) ::unlink((dir + "/" + n).c_str());
        ::rmdir(dir.c_str());
    }
}

void reset_state() {
    for (std::int32_t u = 0; u <= max_unit; ++u) release_unit(u);
    geomag_reset();
    fieldx_reset();
}

void series(int kind, bool first_pass, const std::uint8_t* data, std::size_t size) {
    mrgcom m;
    m.lbegin = first_pass ? 1 : 0;
    m.mrgtim = 978307200;   // 2001-01-01 00:00:00
    series_file s;
    s.out = sink;
    std::vector<char> copy(data, data + size);
    s.f = size > 0 ? ::fmemopen(copy.data(), size, "r") : std::fopen("/dev/null", "r");
    if (s.f == nullptr) std::abort();
    std::int32_t& flag = kind == 0 ? m.ldep : kind == 1 ? m.lmag : m.lgrv;
    flag = 1;
    try {
        // Each call hands over one value or ends the file: the values are at most
        // six per line.
        std::size_t calls = 0;
        while (flag == 1) {
            if (++calls > 6 * size + 2) __builtin_trap();
            if (kind == 0) deptol(m, s);
            else if (kind == 1) magtol(m, s);
            else grvtol(m, s);
            const std::int32_t t = kind == 0 ? m.idptim : kind == 1 ? m.imgtim : m.igvtim;
            if (flag == 0 && t != time_exhausted) __builtin_trap();
            m.lbegin = 0;
        }
    } catch (const Stop&) {
    }
}

std::int32_t be32_at(const std::uint8_t* p) {
    return records::get_be32(p);
}

void navigation(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return;
    const std::uint8_t flags = data[0];
    const std::size_t k = data[1];
    mrgcom m;
    if (flags & 1) m.ibgtim = be32_at(data + 2);
    if (flags & 2) m.iedtim = be32_at(data + 6);
    data += 10;
    size -= 10;
    std::vector<std::int32_t> times;
    for (std::size_t i = 0; i < k && size >= 4; ++i, data += 4, size -= 4) times.push_back(be32_at(data));

    if (::ftruncate(nav_fd, 0) != 0) std::abort();
    if (size > 0 && ::pwrite(nav_fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    RecordFile nav;
    if (!nav.open("/proc/self/fd/" + std::to_string(nav_fd), O_RDONLY, records::nav_reclen)) std::abort();

    // One series whose values the merge loop hands over in turn: the pending
    // time stays until a record of that time is built.
    std::size_t next = 0;
    std::int32_t ieof = 0;
    try {
        navtol(m, nav, ieof, sink);
        const std::size_t limit = size / records::nav_reclen + times.size() + 4;
        for (std::size_t calls = 0; ieof != 1; ++calls) {
            // Every record uses up a fix or a series value: the merge ends.
            if (calls > limit) __builtin_trap();
            m.nxttim = next < times.size() && times[next] < time_exhausted ? times[next] : time_exhausted;
            if (m.lbegin == 1) {
                m.lbegin = 0;
            } else {
                navtol(m, nav, ieof, sink, [] { return true; });
                if (ieof == 1) break;
            }
            if (next < times.size() && times[next] == m.mrgtim) ++next;
        }
    } catch (const Stop&) {
    }
}

void coefficients(const std::uint8_t* data, std::size_t size) {
    write_file(magfld + "/igrf2000", data, size);
    try {
        const float places[][3] = {{10.25f, 20.75f, 2001.0f}, {-89.5f, 359.5f, 2004.9f},
                                   {90.0f, 0.0f, 2000.0f}, {0.0f, 180.0f, 2005.0f}};
        for (const auto& p : places) {
            float lat = p[0], lon = p[1], date = p[2], f = 0.0f;
            geomag(lat, lon, date, f, magref_2001, sink);
        }
        float yrdec = 2001.0f, field = 0.0f;
        fieldx(-33.3f, -0.5f, yrdec, field, magref_2001, sink);
    } catch (const Stop&) {
    }
}

void command_line(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args = {"tolvard"};
    for (auto& a : split_at_nul(reinterpret_cast<const char*>(data), size)) {
        for (char& c : a)
            if (c == '/') c = '_';   // names stay inside the folder
        args.push_back(std::move(a));
    }
    std::vector<const char*> argv;
    for (const auto& s : args) argv.push_back(s.c_str());
    argv.push_back(nullptr);
    {
        mrgcom m;
        merge_files files;
        try {
            partol(m, files, static_cast<int>(args.size()), argv.data(), sink);
        } catch (const Stop&) {
        }
    }
    clean_work();
}

void constant_field(float, float, float&, float& field, std::int32_t, std::FILE*) {
    field = 45123.4f;
}

void whole_merge(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return;
    const std::uint8_t flags = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; parts.size() < 3 && (at = rest.find("\x01\x02", start)) != std::string::npos; start = at + 2)
        parts.push_back(rest.substr(start, at - start));
    parts.push_back(rest.substr(start));
    parts.resize(4);
    const char* const names[] = {"m.nav", "m.dep", "m.mag", "m.grv"};
    for (int i = 0; i < 4; ++i) write_file(work + "/" + names[i], parts[i].data(), parts[i].size());

    std::vector<std::string> args = {"tolvard", "NAVF", names[0], "TOLMF", "m.mrg"};
    const char* const keywords[] = {"DEPF", "MAGF", "GRVF"};
    for (int i = 0; i < 3; ++i)
        if (flags & (1 << i)) args.insert(args.end(), {keywords[i], names[i + 1]});
    if (flags & 8) args.insert(args.end(), {"END", "380101", "0000"});
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    try {
        (void)mrgdrv(static_cast<int>(args.size()), argv.data(), constant_field, sink, sink);
    } catch (const Stop&) {
    }
    // The merge file holds whole records whatever ended the run.
    struct stat st {};
    if (::stat((work + "/m.mrg").c_str(), &st) == 0 && st.st_size % records::merge_reclen != 0) __builtin_trap();
    clean_work();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) std::abort();
    magfld = make_dir("fuzz_tolvard_magfld.XXXXXX");
    ::setenv("TOLVARD_MAGFLD", magfld.c_str(), 1);
    work = make_dir("fuzz_tolvard_work.XXXXXX");
    if (::chdir(work.c_str()) != 0) std::abort();
    std::atexit(remove_folders);
    // Two fixes a minute apart, and a line of each series.
    unsigned char rec[2][records::nav_reclen];
    for (int i = 0; i < 2; ++i)
        records::encode_nav({978307200 + 60 * i, {5400, 0, static_cast<std::int16_t>(1200 + i), 0}}, rec[i]);
    write_file(work + "/nav", rec, sizeof rec);
    const char line[] = "010101x000000  100 000030  101 \n";
    write_file(work + "/dep", line, sizeof line - 1);
    write_file(work + "/mag", line, sizeof line - 1);
    write_file(work + "/grv", line, sizeof line - 1);
    // A merge that did not end would fill the disk: files stop growing at
    // 64 MiB, and a write past that fails instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit size_limit = {64u << 20, 64u << 20};
    if (::setrlimit(RLIMIT_FSIZE, &size_limit) != 0) std::abort();
    nav_fd = ::memfd_create("nav", 0);
    if (nav_fd < 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    reset_state();
    const int selector = (data[0] & 7) % 7;
    const bool first_pass = (data[0] & 8) != 0;
    ++data;
    --size;
    switch (selector) {
    case 0:
    case 1:
    case 2: series(selector, first_pass, data, size); break;
    case 3: navigation(data, size); break;
    case 4: coefficients(data, size); break;
    case 5: command_line(data, size); break;
    case 6: whole_merge(data, size); break;
    default: break;
    }
    return 0;
}
