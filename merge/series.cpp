// Opening and closing a time-series file of the merge program.
#include "series.h"

series_file::~series_file()
{
    if (f != nullptr)
        std::fclose(f);
}

bool series_file::open(const std::string& path)
{
    if (f != nullptr)
        std::fclose(f);
    name = path;
    f = std::fopen(path.c_str(), "r");
    return f != nullptr;
}

namespace {
void exhausted(std::int32_t& t, std::int32_t& flag)
{
    t = time_exhausted;
    flag = 0;
}
} // namespace

void deptol(mrgcom& m, series_file&) { exhausted(m.idptim, m.ldep); }
void magtol(mrgcom& m, series_file&) { exhausted(m.imgtim, m.lmag); }
void grvtol(mrgcom& m, series_file&) { exhausted(m.igvtim, m.lgrv); }
