// The gravity reader: the gravity header checked on the first call, then the
// next value of the gravity file as total gravity in mGal with its manual
// flag. Stored values are measured gravity in mGal * 10 - 1200000 as the
// gravity filter writes them; the reader adds 972797 (through the float
// 972797.4375, truncated) and hands the sum on: no other conversion, no zero
// or drift correction. A "#%tz" line is an ordinary comment here.
#include "series_walk.h"

#include "stop.h"

namespace {

constexpr const char* read_error = "gravity input file read error...merge aborted";
constexpr const char* header_invalid = "gravity input file header invalid...merge aborted";

// A time-zone line is an ordinary comment here and a bad line is not echoed.
const series_kind gravity{"GRAV", nullptr, read_error, false, nullptr};

void exhausted(mrgcom& m)
{
    m.igvtim = time_exhausted;
    m.lgrv = 0;
}

// One of the three lines after the meter line: they must all be there.
void header_line(series_file& s)
{
    const line_status st = read_line(s);
    if (st == line_status::error) stop(read_error, s.out);
    if (st == line_status::end_of_file) stop(header_invalid, s.out);
}

// False when the file ends before its meter line: the series is empty.
bool read_header(mrgcom& m, series_file& s)
{
    for (;;) {
        const line_status st = read_line(s);
        if (st == line_status::error) stop(read_error, s.out);
        if (st == line_status::end_of_file) return false;
        // Every line before the meter line must be a comment line.
        const tolts::line_kind kind = tolts::kind_of(s.line());
        if (kind != tolts::line_kind::comment && kind != tolts::line_kind::time_zone)
            stop(header_invalid, s.out);
        if (tolts::is_meter_line(s.line())) break;
    }
    header_line(s);
    // The zero readings are checked, not used: no zero or drift correction.
    if (!tolts::parse_zero_reading(s.line())) stop(header_invalid, s.out);
    header_line(s);
    if (!tolts::parse_zero_reading(s.line())) stop(header_invalid, s.out);
    header_line(s);
    m.nfftyp = tolts::formula_type(s.line());
    if (m.nfftyp == 0) stop(header_invalid, s.out);
    return true;
}

} // namespace

void grvtol(mrgcom& m, series_file& s)
{
    if (!s.header_read) {
        s.header_read = true;
        if (!read_header(m, s)) {
            exhausted(m);
            return;
        }
    }
    std::int32_t t = 0;
    tolts::value_group g;
    if (!series_next(m, s, gravity, t, g)) {
        exhausted(m);
        return;
    }
    m.igvtim = t;
    m.igvval = static_cast<std::int32_t>(static_cast<float>(g.value) + 972797.4375f);
    m.igvflg = g.flag == tolts::flag_bad ? 1 : 0;
}
