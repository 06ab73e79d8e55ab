// The walk through a series file: comment lines passed over, time-zone lines
// (where they count) setting the offset for the data lines after them, each
// data line's date converted once, groups of value 0 passed over, times that
// do not increase reported and used, values before the first merge record
// dropped during the first pass.
#include "series_walk.h"

#include <cstdio>
#include <string>

#include "stop.h"
#include "timeutil.h"

namespace {

// The hours as a 6-column field with 2 decimals; a number too wide for it
// shows as asterisks, the way a fixed-width numeric field overflows.
void print_tz(std::FILE* out, const char* text, float tz)
{
    char field[64];
    const int n = std::snprintf(field, sizeof field, "%6.2f", static_cast<double>(tz));
    std::fprintf(out, "%s%s\n", text, n > 6 ? "******" : field);
}

[[noreturn]] void read_stop(const series_file& s, const series_kind& k)
{
    if (k.echo) stop_echo(s, k.read_error);
    stop(k.read_error, s.out);
}

} // namespace

bool series_next(mrgcom& m, series_file& s, const series_kind& k, std::int32_t& time,
                 tolts::value_group& group)
{
    for (;;) {
        if (++s.nvalu > tolts::groups_per_line) {
            s.nvalu = 1;
            for (;;) {
                const line_status st = read_line(s);
                if (st == line_status::end_of_file) return false;
                if (st == line_status::error) read_stop(s, k);
                const std::string_view line = s.line();
                const tolts::line_kind kind = tolts::kind_of(line);
                if (kind == tolts::line_kind::data) break;
                if (kind == tolts::line_kind::time_zone && k.tz_text != nullptr) {
                    const auto hours = tolts::tz_hours(line);
                    if (!hours) read_stop(s, k);
                    s.tz = *hours;
                    print_tz(s.out, k.tz_text, s.tz);
                    s.itz = tolts::tz_offset(s.tz);
                }
            }
            if (!tolts::parse_data_line(s.line(), s.cur)) read_stop(s, k);
            const date_status d = take_date(s);
            if (d == date_status::bad_month) read_stop(s, k);
            if (d == date_status::converted && k.new_date != nullptr) k.new_date(m, s);
        }
        const tolts::value_group& g = s.cur.groups[static_cast<std::size_t>(s.nvalu - 1)];
        if (g.value == 0) continue;
        // A value on a line dated 0 before any date was converted has no
        // midnight either: its month is 0.
        if (!s.dated) read_stop(s, k);
        const std::int32_t t = tolts::group_time(s.nunixs, g, s.itz);
        if (t <= s.iuxtmp) timerp(k.label, t, s.iuxtmp, s.out);
        s.iuxtmp = t;
        if (m.lbegin != 0 && t < m.mrgtim) continue;
        time = t;
        group = g;
        return true;
    }
}
