// From the sentences of a GPS log to the fixes worth keeping: each sentence is
// counted and remembered, every timed one is given its date, and the fixes are
// sifted in log order (receiver-invalid, out of time order, too fast).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "nmea.h"

namespace navimport {

// Everything the summary reports about the log and the sifting.
struct Counts {
    std::int64_t lines = 0;
    std::int64_t gga = 0, rmc = 0, zda = 0, other = 0;
    std::int64_t no_sentence = 0;     // lines without "$"
    std::int64_t bad_checksum = 0;
    std::int64_t malformed = 0;
    std::int64_t same_second = 0;     // the RMC of a GGA's second (or the reverse): one fix
    std::int64_t invalid = 0;         // GGA quality 0, RMC status V
    std::int64_t not_later = 0;       // time equal to or before the last kept fix
    std::int64_t too_fast = 0;        // farther from the last kept fix than the speed limit allows
    std::int64_t lone = 0;            // a first fix that no later fix confirmed
    std::int64_t out_of_range = 0;    // before 1970 or from 2037 on, where a navigation file ends
    std::int64_t kept = 0;
};

// A GGA, RMC or ZDA sentence as the log gave it, and its time once dated.
struct Event {
    std::int64_t t_ms = 0;            // Unix time, milliseconds (after dating)
    std::int32_t tod_ms = 0;
    std::int32_t day = 0;             // days since 1970-01-01 of its own date, if it has one
    Kind kind = Kind::gga;
    bool has_time = false;
    bool has_date = false;
    bool valid = false;
    double lat = 0.0, lon = 0.0;
};

struct Fix {
    std::int64_t t_ms;
    double lat, lon;                  // degrees; lon -180..180
};

// Reads a log line by line; keeps the events and the sentence counts.
class LogReader {
public:
    void line(std::string_view text);
    std::vector<Event>& events() { return events_; }
    Counts& counts() { return counts_; }

private:
    std::vector<Event> events_;
    Counts counts_;
};

// Gives every timed event its Unix time. Dates come from the RMC and ZDA
// sentences; `first_day` (days since 1970-01-01) dates the sentences before
// the first of them. A time of day more than 12 hours before the previous
// sentence's is on the next day (more than 12 hours after it, on the day
// before). Returns false when there is no date at all.
bool date_events(std::vector<Event>& events, std::optional<std::int32_t> first_day);

// The fixes kept, in time order. A fix is dropped when the receiver marks it
// invalid, when its time is not later than the last kept fix's, or when
// reaching it from the last kept fix needs more than `max_knots`. The first
// fix of the log, and a fix that fails that test more than a minute after the
// last kept one, is kept only once the next fix agrees with it, so that one
// wild position at the start of a track cannot decide the whole track.
std::vector<Fix> select_fixes(const std::vector<Event>& events, double max_knots, Counts& counts);

// Great-circle distance in metres (sphere of 6371 km).
double distance_m(double lat1, double lon1, double lat2, double lon2);

// a / b rounded toward minus infinity, so that times before 1970 fall on
// their own day or second.
std::int64_t floor_div(std::int64_t a, std::int64_t b);

}  // namespace navimport
