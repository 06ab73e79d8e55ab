// Writes the body of a TOLTS gravity file.
//
// A value group is "%02d%02d%07d ": hour, minute, then the value zero-padded
// to seven digits, which covers the group's second and value columns; values
// fall on whole minutes, so the seconds read back as 00 and a value in
// 0..99999 reads back unchanged. The trailing blank lands in the flag column,
// so nothing written here is ever flagged bad. A value opens a new line, tagged
// "yymmddg" with its own date, when its day of year or its year is later than
// the previous value's, or when six values already stand on the line; no line
// therefore mixes two days, and a full line is exactly 79 characters.
#include "tolts_writer.h"

#include "tolts_layout.h"

namespace tolts {

void write_default_gravity_header(std::FILE* out, double cal_scale, double cal_offset) {
    std::fprintf(out, "### grav.tolts.<date> file produced by pellum\n");
    std::fprintf(out, "# BGM-3 meter serial #228 Scale factor %8.6f mgal/count\n", cal_scale);
    std::fprintf(out,
                 "# BGM-3 zero meter reading: Begin date: 960907 Begin reading: %9.2f mgal\n",
                 cal_offset);
    std::fprintf(out,
                 "# BGM-3 zero meter reading:   End date: 961021   End reading: %9.2f mgal\n",
                 cal_offset);
    std::fprintf(out, "# field formula type: 1967 GRS\n");
    std::fprintf(out, "# data bias: stored values = measured gravity in mgal*10 - %d\n",
                 gravity_bias);
}

void write_gravity_value(std::FILE* out, gravity_line_state& state, int iyr, int ijd, int imon,
                         int iday, int ihr, int imin, int value) {
    const bool new_line = state.first_line || ijd > state.prev_day || iyr > state.prev_year ||
                          state.values_on_line >= groups_per_line;
    if (new_line) {
        if (!state.first_line) std::fputc('\n', out);
        std::fprintf(out, "%02d%02d%02dg", iyr % 100, imon, iday);
        state.first_line = false;
        state.values_on_line = 0;
    }
    std::fprintf(out, "%02d%02d%07d ", ihr, imin, value);
    ++state.values_on_line;
    state.prev_day = ijd;
    state.prev_year = iyr;
}

void write_end_marker(std::FILE* out) {
    std::fprintf(out, "\n%s\n", end_marker);
}

} // namespace tolts
