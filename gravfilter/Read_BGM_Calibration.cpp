// Read_BGM_Calibration: the BGM-3 calibration file.
//
// One text line at a time: "#" in column 1 is a comment, a line shorter than
// 10 characters (newline included) is blank space, and any other line holds
// "scale offset". Every such line overrides the earlier ones, so the last one
// in the file is the meter's current calibration; a line holding one number
// replaces the scale only. A line holds at most 79 characters; a longer one is
// still one line (its tail is dropped, so a long comment never turns into
// numbers). A file that cannot be opened or read leaves the defaults.
#include "Read_BGM_Calibration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* calibration_path() {
    const char* env = std::getenv("PELLUM_CALIBRATION");
    if (env != nullptr && env[0] != '\0') return env;
    return "/HOLMAR/files/GRAVTIE.DATA/BGM3_calibrations";
}

int Read_BGM_Calibration(double* scale, double* offset) {
    std::FILE* f = std::fopen(calibration_path(), "r");
    if (f == nullptr) {
        std::perror("Open Error");
        *scale = 5.0;
        *offset = 856000.0;
        return 1;
    }
    *scale = 5.0;
    *offset = 856000.0;
    char line[80];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        const std::size_t len = std::strlen(line);
        if (len > 0 && line[len - 1] != '\n') {
            int c;
            while ((c = std::getc(f)) != EOF && c != '\n') {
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
    if (std::ferror(f)) {
        std::perror("Read Error");
        std::fclose(f);
        *scale = 5.0;
        *offset = 856000.0;
        return 1;
    }
    std::fclose(f);
    return 0;
}
