#include "timeutil.h"

namespace {

void report_line(std::int32_t t, std::FILE* out) {
    std::int32_t yr, mo, dy, hr, mi, se;
    seccal(yr, mo, dy, hr, mi, se, t);
    // The year is shown modulo 100: years from 2000 on keep their two digits.
    const std::int32_t yy = (yr % 100 + 100) % 100;
    std::fprintf(out, "   %02d%02d%02d %02d%02d:%02d   %10d\n", yy, mo, dy, hr, mi, se, t);
}

} // namespace

void timerp(const char* name, std::int32_t itnew, std::int32_t itold, std::FILE* out) {
    std::fprintf(out, "$$ %.4s FILE TIME ERROR\n", name);
    report_line(itold, out);
    report_line(itnew, out);
    std::fputc('\n', out);
}
