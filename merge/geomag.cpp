// geomag: total intensity of the reference field at one point, and the
// loading of the model for the date from the coefficient files.
//
// A coefficient file holds a header card and then one card per degree n and
// order m (n = 1..max1, m = 0..n). The columns:
//   header: m(1-2) n(3) model(4-11) epoch(13-20, 2 dec) max1(21-23) max2(24-26)
//           max3(27-29) yrmin(30-37, 2 dec) yrmax(38-45, 2 dec)
//           altmin(46-52, 1 dec) altmax(53-59, 1 dec)
//   card:   m(1-2) n(3-4) g(5-12, 1 dec) h(13-20, 1 dec) gdot(21-28, 2 dec)
//           hdot(29-36, 2 dec) gddot(37-44, 3 dec) hddot(45-52, 3 dec)
//           model(70-77)
// Only the first model of a file is read. Which file serves a date comes from
// the tables below; the 2001.0 mode knows the files up to 2005, the date mode
// the current generation up to 2030. For 1995-2000 the date mode takes
// "igrf1995", which carries the 1995 model to degree 13 (its degrees 11-13
// zero) so that the field moves linearly into the 2000 model in every degree;
// "igrf95c" stops at degree 10 and would leave the field up to some 60 nT off
// late in the interval and jumping on 2000.0.
//
// Every failure is reported on `out` and stops the run with "GEOMAG".
#include "geomag.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <math.h>
#include <optional>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "fixcol.h"
#include "stop.h"
#include "units.h"

#ifndef MAGFLD_INSTALL_DIR
#define MAGFLD_INSTALL_DIR "/usr/local/share/underway/magfld/"
#endif

namespace {

// The loaded model. Start indices isp are 1-based positions in each array.
struct Model {
    float mfc[maxco] = {};
    float svc[maxco] = {};
    float ac[maxco] = {};
    std::int32_t isp[3] = {1, 1, 1};
    std::int32_t maxmfc = 0, maxsvc = 0, maxac = 0;
    float epch = 0.0f;
    float yrmini = 0.0f, yrmaxi = 0.0f;
    float alt = 0.0f;
    std::int32_t ifirst = 0;
    std::int32_t loaded_for = magref_2001;   // the mode whose file table chose the model
};

Model model;
std::int64_t evaluations = 0;

constexpr const char* coedir = "/usr/local/src/lib/MAGFLD/";

struct FileRow {
    float from;
    const char* name;
};

// First matching row wins.
constexpr FileRow files_2001[] = {
    {2000.0f, "igrf2000"}, {1995.0f, "igrf95c"}, {1990.0f, "dgrf90c"}, {1985.0f, "dgrf85c"},
    {1980.0f, "dgrf80c"},  {1975.0f, "dgrf75c"}, {1970.0f, "dgrf70c"}, {1965.0f, "dgrf65c"},
    {1960.0f, "dgrf60c"},  {1955.0f, "dgrf55c"}, {1950.0f, "dgrf50c"}, {1945.0f, "dgrf45c"},
};
constexpr FileRow files_date[] = {
    {2025.0f, "igrf2025"}, {2020.0f, "igrf2020"}, {2015.0f, "igrf2015"}, {2010.0f, "igrf2010"},
    {2005.0f, "igrf2005"}, {2000.0f, "igrf2000"}, {1995.0f, "igrf1995"}, {1990.0f, "dgrf90c"},
    {1985.0f, "dgrf85c"},  {1980.0f, "dgrf80c"},  {1975.0f, "dgrf75c"},  {1970.0f, "dgrf70c"},
    {1965.0f, "dgrf65c"},  {1960.0f, "dgrf60c"},  {1955.0f, "dgrf55c"},  {1950.0f, "dgrf50c"},
    {1945.0f, "dgrf45c"},
};

// A real in a fixed field of `width` characters with `decimals` decimals,
// right-justified: asterisks when it does not fit.
std::string fixed_text(float v, int width, int decimals) {
    std::string s;
    if (std::isnan(v)) {
        s = "NaN";
    } else if (std::isinf(v)) {
        s = std::string(v < 0.0f ? "-" : "") + "Infinity";
        if (static_cast<int>(s.size()) > width) s = std::string(v < 0.0f ? "-" : "") + "Inf";
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        s = buf;
        // A leading zero is dropped before the field overflows.
        if (static_cast<int>(s.size()) > width) {
            const std::size_t z = s[0] == '-' ? 1 : 0;
            if (s.compare(z, 2, "0.") == 0) s.erase(z, 1);
        }
    }
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string int_text(std::int32_t v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

[[noreturn]] void stop_geomag(std::FILE* out) {
    stop("GEOMAG", out);
}

// A message of the FATAL kind: "1", the message after one blank, three empty lines.
void fatal_lines(std::FILE* out, const std::string& message) {
    std::fprintf(out, "1\n %s\n\n\n\n", message.c_str());
}

[[noreturn]] void fatal(std::FILE* out, const std::string& message) {
    fatal_lines(out, message);
    stop_geomag(out);
}

[[noreturn]] void year_stop(float date, std::FILE* out) {
    std::fprintf(out, "\n $$ STOP - SUBR. GEOMAG\n     YEAR %s IS NOT WITHIN LIMITS \n\n",
                 fixed_text(date, 8, 3).c_str());
    stop_geomag(out);
}

const std::string model_number = " 1";   // one model per file is read

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Opens a coefficient file: 0, or the system's reason why it cannot be read
// (a folder opens, but holds no cards).
int open_coefficients(std::ifstream& in, const std::string& path) {
    errno = 0;
    in.open(path);
    if (!in) return errno != 0 ? errno : EIO;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
    return 0;
}

// Reads the first model of `path` into `model`. The unit is held while the file is open.
void load(const std::string& path, float date, std::FILE* out) {
    std::int32_t iu = 0;
    fnunit(iu);
    const UnitHold unit(iu);
    std::ifstream in;
    if (const int error = open_coefficients(in, path); error != 0)
        fatal(out, "FATAL ERROR:  CANNOT OPEN COEFFICIENT FILE " + path + "\n cannot be opened: " +
                       std::strerror(error));

    std::int32_t i1 = 1, i2 = 1, i3 = 1;
    std::string line;
    if (!std::getline(in, line)) fatal(out, "FATAL ERROR:  COEFFICIENT FILE " + path + " IS EMPTY");

    using fixcol::fixed_field;
    using fixcol::int_field;
    const auto hm = int_field(line, 1, 2);
    const auto hn = int_field(line, 3, 1);
    const auto epoch = fixed_field(line, 13, 8, 2);
    const auto max1 = int_field(line, 21, 3);
    const auto max2 = int_field(line, 24, 3);
    const auto max3 = int_field(line, 27, 3);
    const auto yrmin = fixed_field(line, 30, 8, 2);
    const auto yrmax = fixed_field(line, 38, 8, 2);
    const auto altmin = fixed_field(line, 46, 7, 1);
    const auto altmax = fixed_field(line, 53, 7, 1);
    // A negative main-field degree would walk the synthesis past its tables: a bad header too.
    if (!hm || !hn || !epoch || !max1 || !max2 || !max3 || !yrmin || !yrmax || !altmin ||
        !altmax || *hm != 0 || *hn != 0 || *max1 < 0)
        fatal(out, "FATAL ERROR IN HEADER FOR MODEL " + model_number);
    std::string name(fixcol::columns(line, 4, 8));
    name.resize(8, ' ');
    if (*max1 > maxdo)
        fatal(out, "FATAL ERROR:  MAXIMUM DEGREE AND ORDER FOR MAGSYN, " + int_text(maxdo, 3) +
                       " EXCEEDED");

    model.isp[0] = i1;
    model.isp[1] = i2;
    model.isp[2] = i3;
    const struct {
        std::int32_t& index;
        std::int32_t degree;
        const char* array;
    } advances[] = {{i1, *max1, "MFC"}, {i2, *max2, "SVC"}, {i3, *max3, "AC "}};
    for (const auto& a : advances) {
        const std::int64_t next = std::int64_t{a.index} + std::int64_t{a.degree} * (a.degree + 2);
        if (next - 1 > maxco)
            fatal(out, "FATAL ERROR:  MODEL " + model_number + " OVERFLOWS ARRAY " + a.array +
                           " - SIZE:  " + int_text(maxco, 5));
        a.index = static_cast<std::int32_t>(next);
    }

    // Next write positions, 0-based.
    std::int32_t imf = 0, isv = 0, iac = 0;
    const std::int32_t ncards = (*max1 + 1) * (*max1 + 2) / 2;
    for (std::int32_t icard = 2; icard <= ncards; ++icard) {
        bool ok = static_cast<bool>(std::getline(in, line));
        std::optional<std::int32_t> m, n;
        std::optional<float> g, h, gd, hd, gdd, hdd;
        if (ok) {
            m = int_field(line, 1, 2);
            n = int_field(line, 3, 2);
            g = fixed_field(line, 5, 8, 1);
            h = fixed_field(line, 13, 8, 1);
            gd = fixed_field(line, 21, 8, 2);
            hd = fixed_field(line, 29, 8, 2);
            gdd = fixed_field(line, 37, 8, 3);
            hdd = fixed_field(line, 45, 8, 3);
            std::string modelc(fixcol::columns(line, 70, 8));
            modelc.resize(8, ' ');
            ok = m && n && g && h && gd && hd && gdd && hdd && modelc == name;
        }
        if (!ok)
            fatal(out, "FATAL ERROR IN CARD " + int_text(icard, 4) + " OF MODEL " + model_number);
        model.mfc[imf++] = *g;
        if (*m != 0) model.mfc[imf++] = *h;
        if (*n <= *max2) {
            model.svc[isv++] = *gd;
            if (*m != 0) model.svc[isv++] = *hd;
        }
        if (*n <= *max3) {
            model.ac[iac++] = *gdd;
            if (*m != 0) model.ac[iac++] = *hdd;
        }
    }

    model.maxmfc = *max1;
    model.maxsvc = *max2;
    model.maxac = *max3;
    model.yrmini = *yrmin;
    model.yrmaxi = *yrmax;
    model.epch = *epoch;

    // A file whose interval misses the date it was chosen for would be chosen again and again.
    if (!(date >= model.yrmini && date <= model.yrmaxi))
        fatal(out, "FATAL ERROR:  COEFFICIENT FILE " + path + " IS NOT VALID IN " +
                       fixed_text(date, 8, 3));
}

void select_and_load(float date, std::int32_t magref, std::FILE* out) {
    const bool by_date = magref == magref_date;
    const float limit = by_date ? 2030.0f : 2005.0f;
    if (date > limit) year_stop(date, out);
    const char* name = nullptr;
    const FileRow* first = by_date ? std::begin(files_date) : std::begin(files_2001);
    const FileRow* last = by_date ? std::end(files_date) : std::end(files_2001);
    for (const FileRow* row = first; row != last; ++row) {
        if (date >= row->from) {
            name = row->name;
            break;
        }
    }
    if (name == nullptr) year_stop(date, out);   // before 1945, or not a number
    load(coefficient_path(name), date, out);
    model.loaded_for = magref;
}

} // namespace

std::string coefficient_path(const char* name) {
    const char* env = std::getenv("TOLVARD_MAGFLD");
    if (env != nullptr && *env != '\0') {
        std::string dir = env;
        if (dir.back() != '/') dir += '/';
        return dir + name;
    }
    const std::string first = std::string(coedir) + name;
    if (exists(first)) return first;
    // The installed copy: beside the program as `cmake --install` lays it out
    // (bin/../share/underway/magfld), wherever the suite was installed to; then
    // the folder the build was configured to install into.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::string beside =
            (exe.parent_path().parent_path() / "share/underway/magfld" / name).string();
        if (exists(beside)) return beside;
    }
    const std::string installed = std::string(MAGFLD_INSTALL_DIR) + name;
    if (exists(installed)) return installed;
    return first;
}

void geomag(float& alat, float& alon, float& date, float& f, std::int32_t magref, std::FILE* out) {
    if (model.ifirst == 0) {
        model.ifirst = 1;
        select_and_load(date, magref, out);
    }
    for (;;) {
        if (!(std::fabs(alat) <= 90.0f)) {
            std::fprintf(out, "\n ERROR:  LAT %s IS IMPOSSIBLE\n\n", fixed_text(alat, 7, 3).c_str());
            fatal(out, "FATAL ERROR IN BATCH:  INCORRECT INPUT PARAMETERS");
        }
        if (!(alon >= 0.0f && alon <= 360.0f)) {
            std::fprintf(out, "\n **ERROR:  LON %s IS IMPOSSIBLE\n\n", fixed_text(alon, 7, 3).c_str());
            fatal(out, "FATAL ERROR IN BATCH:  INCORRECT INPUT PARAMETERS");
        }
        // A date outside the loaded model (or not a number) chooses the file again.
        if (!(date >= model.yrmini && date <= model.yrmaxi) || model.loaded_for != magref) {
            select_and_load(date, magref, out);
            continue;
        }
        break;
    }
    const float colat = 90.0f - alat;
    magsyn(1, date, model.epch, model.alt, colat, alon, &model.mfc[model.isp[0] - 1],
           &model.svc[model.isp[1] - 1], &model.ac[model.isp[2] - 1], model.maxmfc, model.maxsvc,
           model.maxac);
    ++evaluations;
    f = sqrtf(xyzval[0] * xyzval[0] + xyzval[1] * xyzval[1] + xyzval[2] * xyzval[2]);
}

void geomag_reset() {
    model = Model{};
}

std::int64_t geomag_evaluations() {
    return evaluations;
}
