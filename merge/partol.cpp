// The command line: keyword/value pairs, keywords matched exactly in upper
// case against a 10-character field. Files open on their roles as named; the
// numbers go through the fixed-column rules (BEG and END as yymmdd and hhmm in
// 2-digit fields, SPDMIN, DGMAX and DEMAX with 4 implied decimals when written
// without a point). The pedigree is written last.
#include "partol.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "blanks.h"
#include "fixcol.h"
#include "pedigree.h"
#include "stop.h"
#include "timeutil.h"

namespace {

constexpr std::size_t vtype_field = 10;
constexpr std::size_t argumt_field = 80;

// A keyword as the 10-character field holds it, without its trailing blanks.
std::string_view keyword_of(std::string_view arg) {
    return trim_right(arg.substr(0, vtype_field));
}

std::string padded(std::string_view s, std::size_t n) {
    std::string r(s);
    if (r.size() < n) r.append(n - r.size(), ' ');
    return r;
}

// An open failure: the message, then the name as given on the next line, and
// when given what the file cannot be ("opened", "created") with the system's
// reason on one more.
[[noreturn]] void open_stop(const char* message, std::string_view name, std::FILE* out,
                            const char* cannot_be = nullptr, int error = 0) {
    std::fprintf(out, "%s\n%s\n", message, padded(name, argumt_field).c_str());
    if (cannot_be != nullptr) std::fprintf(out, " cannot be %s: %s\n", cannot_be, std::strerror(error));
    stop_quietly();
}

// A file to read that cannot be opened.
[[noreturn]] void read_open_stop(const char* message, std::string_view name, int error, std::FILE* out) {
    open_stop(message, name, out, "opened", error);
}

[[noreturn]] void bad_value(std::string_view keyword, std::string_view value, std::FILE* out) {
    stop("STOP - bad value for " + std::string(keyword) + ": " + std::string(value), out);
}

// yymmdd and hhmm as 2-digit integer fields; nullopt when not numbers or the
// month is not a month.
std::optional<std::int32_t> date_time(std::string_view date, std::string_view hhmm) {
    const auto yy = fixcol::int_field(date, 1, 2);
    const auto mo = fixcol::int_field(date, 3, 2);
    const auto dd = fixcol::int_field(date, 5, 2);
    const auto hh = fixcol::int_field(hhmm, 1, 2);
    const auto mi = fixcol::int_field(hhmm, 3, 2);
    if (!yy || !mo || !dd || !hh || !mi) return std::nullopt;
    if (*mo < 1 || *mo > 12) return std::nullopt;
    std::int32_t t = 0;
    calsec(*yy, *mo, *dd, *hh, *mi, 0, t);
    return t;
}

// The keyword lines of the usage text.
constexpr const char* usage_options =
    "    [BEG yymmdd hhmm] [END yymmdd hhmm]  \n"
    "    [DEPF tolts.dep.file]  \n"
    "    [MAGF tolts.mag.file]  \n"
    "    [GRVF tolts.grv.file]  \n"
    "    [SPDMIN min_spd_kts]   for outputting grav anom  \n"
    "    [DGMAX  value_in_mgal] for max. tot. grav change  \n"
    "    [DEMAX  value_in_mgal] for max. eotvos change  \n"
    "    [IGNFLAGS on/off] \n"
    "                    ignore flags in grav_tolts file \n"
    "    [MAGREF 2001/date] reference field epoch \n";

} // namespace

void usage(std::FILE* out) {
    std::fputs("usage: tolvard  NAVF nav.file TOLMF tolmrg.file  \n", out);
    std::fputs(usage_options, out);
    std::fputs("\n", out);
}

void help(std::FILE* out) {
    std::fputs("Usage: tolvard NAVF nav.file TOLMF tolmrg.file [keyword value]...\n"
               "Merges navigation with depth, magnetics and gravity series into one merge file.\n",
               out);
    std::fputs(usage_options, out);
    std::fputs("see tolvard(1)\n", out);
}

void partol(mrgcom& m, merge_files& files, int argc, const char* const* argv, std::FILE* out) {
    int nargs = argc - 1;
    if (nargs < 4) {
        usage(out);
        stop_quietly();
    }
    files.navfil = files.depfil = files.magfil = files.grvfil = "none";
    files.tolmfil.clear();
    files.prgfil = argv[0] != nullptr ? argv[0] : "";
    bool created_merge_file = false;
    bool opened_navigation = false;

    int index = 1;
    auto next_arg = [&]() -> std::string_view {
        const char* a = index < argc ? argv[index] : "";   // past the end reads as blanks
        ++index;
        return a != nullptr ? a : "";
    };

    // A stop while the command line is read leaves no empty merge file of this
    // run behind: it would only make the corrected command stop on "exists".
    try {
        do {
            const std::string_view vtype = keyword_of(next_arg());
            // File names are opened as given in full; the 80-character field only
            // bounds what the messages and the pedigree show.
            const std::string_view arg = next_arg();
            const std::string_view argumt = trim_right(arg.substr(0, argumt_field));
            nargs -= 2;

            if (vtype == "NAVF") {
                if (!files.nav.open(std::string(arg), O_RDONLY, records::nav_reclen))
                    read_open_stop("STOP - cannot open navigation file:", arg, errno, out);
                files.navfil = arg;
                opened_navigation = true;
            } else if (vtype == "TOLMF") {
                // O_EXCL: an existing merge file stops the run and stays untouched.
                // The message is the same whatever stood in the way; when it was
                // not an existing file (a missing folder, no permission) a line
                // after the name says what it was.
                if (!files.mrg.open(std::string(arg), O_RDWR | O_CREAT | O_EXCL, records::merge_reclen)) {
                    const int error = errno;
                    open_stop("STOP - merge output data file exists:", arg, out,
                              error == EEXIST ? nullptr : "created", error);
                }
                // Given twice, the last name wins; the first file, still empty, goes.
                if (created_merge_file) ::unlink(files.tolmfil.c_str());
                files.tolmfil = arg;
                created_merge_file = true;
            } else if (vtype == "DEPF") {
                if (!files.dep.open(std::string(arg)))
                    read_open_stop("STOP - cannot open depth data file:", arg, errno, out);
                files.depfil = arg;
                files.dep.out = out;
                m.ldep = 1;
            } else if (vtype == "MAGF") {
                if (!files.mag.open(std::string(arg)))
                    read_open_stop("STOP - cannot open magnetics data file:", arg, errno, out);
                files.magfil = arg;
                files.mag.out = out;
                m.lmag = 1;
            } else if (vtype == "GRVF") {
                if (!files.grv.open(std::string(arg)))
                    read_open_stop("STOP - cannot open gravity data file:", arg, errno, out);
                files.grvfil = arg;
                files.grv.out = out;
                m.lgrv = 1;
            } else if (vtype == "BEG" || vtype == "END") {
                const std::string date(argumt);
                const std::string hhmm(trim_right(next_arg().substr(0, argumt_field)));
                nargs -= 1;
                const auto t = date_time(date, hhmm);
                if (!t) bad_value(vtype, date + " " + hhmm, out);
                (vtype == "BEG" ? m.ibgtim : m.iedtim) = *t;
            } else if (vtype == "SPDMIN" || vtype == "DGMAX" || vtype == "DEMAX") {
                const auto v = fixcol::fixed_field(argumt, 1, 12, 4);
                if (!v) bad_value(vtype, argumt, out);
                (vtype == "SPDMIN" ? m.spdmin : vtype == "DGMAX" ? m.dgmax : m.demax) = *v;
            } else if (vtype == "IGNFLAGS") {
                if (argumt == "on")
                    m.ignflg = 1;
                else if (argumt == "off")
                    m.ignflg = 0;
                else
                    stop(" IGNFLAGS must be on or off!", out);
            } else if (vtype == "MAGREF") {
                if (argumt == "2001")
                    m.magref = 0;
                else if (argumt == "date")
                    m.magref = 1;
                else
                    stop(" MAGREF must be 2001 or date!", out);
            } else {
                stop("STOP - unrecognized input type: " + padded(vtype, vtype_field), out);
            }
        } while (nargs > 1);

        if (!opened_navigation || !created_merge_file)
            stop("STOP - navigation file (NAVF) and merge file (TOLMF) are both required", out);
    } catch (const Stop&) {
        if (created_merge_file) ::unlink(files.tolmfil.c_str());
        throw;
    }

    filped(files.mrg, m.mrec, static_cast<std::int32_t>(records::merge_reclen), files.prgfil, files.tolmfil,
           "tolmrg by tolvard", files.navfil, files.depfil, files.magfil, files.grvfil,
           "comment.file", m.magref == 1 ? "IGRF-14 at the date of each value" : "", out);
}
