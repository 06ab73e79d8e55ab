// Small pieces every drawing of the page uses: text made safe for HTML, numbers
// for the SVG paths and the tables, and axis ticks for values and for time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mrgreport {

// Text for an HTML element or attribute: &, <, >, " and ' escaped, control
// characters and bytes that are no UTF-8 replaced, so that whatever a file
// name or a pedigree holds shows as text and nothing else.
std::string escape(std::string_view s);

// A coordinate with one decimal, no trailing ".0" ("12.5", "-3", "40").
void put_coord(std::string& out, double v);

// v with exactly `decimals` decimals ("-0" is written "0").
std::string fixed(double v, int decimals);

struct Ticks {
    std::vector<double> at;
    int decimals = 0;     // enough to tell the ticks apart
};
// Ticks at round values (1, 2 or 5 times a power of ten) inside [lo, hi], at
// most `most` of them.
Ticks nice_ticks(double lo, double hi, int most);

// Ticks at round times (minutes, hours, days) inside [t0, t1], at most `most`.
struct TimeTicks {
    std::vector<double> at;
    double step = 0.0;     // seconds
};
TimeTicks time_ticks(double t0, double t1, int most);

// "hh:mm" and "MM-DD" of a time, UTC.
std::string clock_label(double t);
std::string day_label(double t);

// "1 h 05 min", "3 d 2 h", "12 min": a duration for the tables.
std::string duration_text(double seconds);

}  // namespace mrgreport
