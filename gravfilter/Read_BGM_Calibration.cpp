// Read_BGM_Calibration: the BGM-3 calibration file.
//
// Reads the file that calibration_path names; writes the scale and offset, and
// on failure two lines on standard error (the system's reason, then the file
// and the reason). One text line at a time: "#" in column 1 is a comment, a
// line shorter than 10 characters (newline included) is blank space, and any
// other line holds "scale offset". Every such line overrides the earlier ones,
// so the last one in the file is the meter's current calibration; a line
// holding one number replaces the scale only. A line holds at most 79
// characters; a longer one is still one line (its tail is dropped, so a long
// comment never turns into numbers). A file that cannot be opened or read
// leaves the defaults.
#include "Read_BGM_Calibration.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The message that has always been given ("Open Error: <reason>"), then the
// file it is about: the path alone tells a missing file from a wrong one.
int refuse(const char* what, const char* path, const char* progname, double* scale,
           double* offset) {
    const int reason = errno;
    std::perror(what);
    std::fprintf(stderr, "%s: %s: %s\n", progname, path, std::strerror(reason));
    *scale = default_cal_scale;
    *offset = default_cal_offset;
    return 1;
}

} // namespace

const char* calibration_path() {
    const char* env = std::getenv("PELLUM_CALIBRATION");
    if (env != nullptr && env[0] != '\0') return env;
    return "/HOLMAR/files/GRAVTIE.DATA/BGM3_calibrations";
}

int Read_BGM_Calibration(double* scale, double* offset, const char* progname) {
    const char* path = calibration_path();
    const std::unique_ptr<std::FILE, file_closer> f(std::fopen(path, "r"));
    if (f == nullptr) return refuse("Open Error", path, progname, scale, offset);
    *scale = default_cal_scale;
    *offset = default_cal_offset;
    char line[80];
    while (std::fgets(line, sizeof line, f.get()) != nullptr) {
        const std::size_t len = std::strlen(line);
        if (len > 0 && line[len - 1] != '\n') {
            int c;
            while ((c = std::getc(f.get())) != EOF && c != '\n') {
            }
        }
        if (line[0] == '#') continue;
        if (len < 10) continue;
        double s = 0.0, o = 0.0;
        const int got = std::sscanf(line, "%lf %lf", &s, &o);
        if (got >= 1) *scale = s;
        if (got >= 2) *offset = o;
    }
    // A file that opens but cannot be read (a folder, a failing disk) is no
    // calibration either: said, and the defaults used, as for a missing file.
    if (std::ferror(f.get())) return refuse("Read Error", path, progname, scale, offset);
    return 0;
}
