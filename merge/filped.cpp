// The pedigree block at the front of a new fixed-record file: file type, file
// name and time, program name and time, host and user, working directory, the
// input files with their times, the lines of the comment file, and the end line.
#include "pedigree.h"

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "blanks.h"
#include "stop.h"
#include "units.h"

namespace {

constexpr std::size_t work_line = 120;   // file type, comment lines, directory
constexpr std::size_t name_field = 80;   // file names, as the merge program holds them
constexpr std::size_t host_field = 20;   // host name and user name

std::string cut(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, n));
}

// The running program's own file, for a program name that is no path here
// (found through the search path).
bool executable_time(std::string& str) {
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0) return false;
    utmstr4(str, static_cast<std::int64_t>(st.st_mtime));
    return true;
}

} // namespace

void filped(RecordFile& iunit, std::int32_t& irec, std::int32_t irecl, const std::string& prognm,
            const std::string& outfil, std::string_view ftype, const std::string& in1,
            const std::string& in2, const std::string& in3, const std::string& in4,
            const std::string& cmtfil, std::string_view reffield, std::FILE* out) {
    auto line = [&](std::string_view key, std::string_view text) {
        if (!wrtped(iunit, key, text, irecl, irec))
            stop("STOP - cannot write the pedigree of merge file: " + outfil, out);
    };

    // A file that cannot be examined keeps the time of the one before, as the
    // pedigree has always done; the program's own time never does.
    std::string tstr;
    utmstr4(tstr, 0);

    char ft[32];
    std::snprintf(ft, sizeof ft, "%4d ", irecl);
    line("##FT:", cut(std::string(ft) + std::string(ftype), work_line));

    line("##FN:", cut(outfil, name_field));
    modtim4(tstr, outfil);
    line("##FD:", tstr);

    line("##PN:", cut(prognm, name_field));
    if (!modtim4(tstr, prognm) && !executable_time(tstr)) utmstr4(tstr, 0);
    line("##PD:", tstr);

    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const char* user = std::getenv("USER");
    const std::string hu = std::string(trim_right(cut(host, host_field))) + " " +
                           std::string(trim_right(cut(user != nullptr ? user : "", host_field)));
    line("##HU:", hu);

    std::string cwd;
    if (char* d = ::getcwd(nullptr, 0)) {
        cwd = d;
        std::free(d);
    }
    line("##CD:", cut(cwd, work_line));

    const std::string* inputs[4] = {&in1, &in2, &in3, &in4};
    for (int k = 0; k < 4; ++k) {
        if (*inputs[k] == "none") continue;
        const std::string n = std::to_string(k + 1);
        line("##IN" + n + ":", cut(*inputs[k], name_field));
        modtim4(tstr, *inputs[k]);
        line("##ID" + n + ":", tstr);
    }

    if (!reffield.empty()) line("##RF:", reffield);

    if (cmtfil != "none") {
        std::int32_t iu = 0;
        fnunit(iu);
        const UnitHold hold(iu);
        std::ifstream cmt(cmtfil);   // an absent file gives no comment lines
        std::string text;
        while (cmt && std::getline(cmt, text)) line("##CM:", cut(text, work_line));
    }

    line("##*end", " FILE PEDIGREE ******");
}
