// Counting, dating and sifting the sentences of a GPS log.
// Dating: a GGA carries only the time of day. Its date is the one that puts it
// nearest the sentence before it (within 12 hours), so a log crossing midnight
// moves on to the next day; RMC and ZDA carry their own dates and reset it.
// Sentences before the first dated one are dated backwards from it the same
// way, unless the first day is given.
// Sifting: the RMC of a second whose GGA came just before (or the reverse) is
// the same fix and counts once; the first sentence of the second decides.
#include "fixes.h"

#include <cmath>

#include "records.h"
#include "utc.h"

namespace navimport {

namespace {

constexpr std::int64_t day_ms = 86400000;
constexpr std::int64_t half_day_ms = 43200000;
constexpr std::int64_t stale_ms = 60000;   // a fix older than this no longer vouches alone
constexpr double knot_m_per_s = 1852.0 / 3600.0;

// The time of day `tod_ms` on the day that puts it within 12 hours of `ref_ms`.
std::int64_t nearest(std::int64_t ref_ms, std::int32_t tod_ms) {
    std::int64_t t = floor_div(ref_ms, day_ms) * day_ms + tod_ms;
    if (t - ref_ms > half_day_ms) t -= day_ms;
    else if (ref_ms - t > half_day_ms) t += day_ms;
    return t;
}

std::int64_t own_time(const Event& e) { return static_cast<std::int64_t>(e.day) * day_ms + e.tod_ms; }

}  // namespace

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

void LogReader::line(std::string_view text) {
    ++counts_.lines;
    const Sentence s = parse_sentence(text);
    switch (s.kind) {
    case Kind::no_sentence: ++counts_.no_sentence; return;
    case Kind::bad_checksum: ++counts_.bad_checksum; return;
    case Kind::other: ++counts_.other; return;
    case Kind::malformed: ++counts_.malformed; return;
    case Kind::gga: ++counts_.gga; break;
    case Kind::rmc: ++counts_.rmc; break;
    case Kind::zda: ++counts_.zda; break;
    }
    Event e;
    e.kind = s.kind;
    e.has_time = s.has_time;
    e.tod_ms = s.tod_ms;
    e.valid = s.valid;
    e.lat = s.lat;
    e.lon = s.lon;
    if (s.has_date) {
        e.has_date = true;
        e.day = static_cast<std::int32_t>(records::unix_seconds({s.year, s.month, s.day, 0, 0, 0}) / 86400);
    }
    events_.push_back(e);
}

bool date_events(std::vector<Event>& events, std::optional<std::int32_t> first_day) {
    std::size_t anchor = events.size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!events[i].has_time) continue;
        if (first_day || events[i].has_date) {
            anchor = i;
            break;
        }
    }
    if (anchor == events.size()) return false;
    Event& a = events[anchor];
    a.t_ms = a.has_date ? own_time(a) : static_cast<std::int64_t>(*first_day) * day_ms + a.tod_ms;

    std::int64_t ref = a.t_ms;
    for (std::size_t i = anchor; i-- > 0;) {
        if (!events[i].has_time) continue;
        events[i].t_ms = nearest(ref, events[i].tod_ms);
        ref = events[i].t_ms;
    }
    ref = a.t_ms;
    for (std::size_t i = anchor + 1; i < events.size(); ++i) {
        Event& e = events[i];
        if (!e.has_time) continue;
        e.t_ms = e.has_date ? own_time(e) : nearest(ref, e.tod_ms);
        ref = e.t_ms;
    }
    return true;
}

double distance_m(double lat1, double lon1, double lat2, double lon2) {
    constexpr double rad = 3.14159265358979323846 / 180.0;
    const double s1 = std::sin((lat2 - lat1) * rad / 2.0);
    const double s2 = std::sin((lon2 - lon1) * rad / 2.0);
    const double h = s1 * s1 + std::cos(lat1 * rad) * std::cos(lat2 * rad) * s2 * s2;
    return 2.0 * 6371000.0 * std::asin(std::sqrt(h < 1.0 ? h : 1.0));
}

std::vector<Fix> select_fixes(const std::vector<Event>& events, double max_knots, Counts& counts) {
    const double max_m_per_ms = max_knots * knot_m_per_s / 1000.0;
    auto agree = [&](const Fix& a, const Fix& b) {
        return distance_m(a.lat, a.lon, b.lat, b.lon) <= max_m_per_ms * static_cast<double>(b.t_ms - a.t_ms);
    };
    std::vector<Fix> kept;
    std::optional<Fix> pending;   // a fix waiting for the next to confirm it
    bool have_previous = false;
    std::int64_t previous_t = 0;
    Kind previous_kind = Kind::gga;
    const std::int64_t first_ms = 0;
    const std::int64_t end_ms = static_cast<std::int64_t>(records::end_of_time) * 1000;

    for (const Event& e : events) {
        if (e.kind == Kind::zda) continue;
        if (e.has_time) {
            if (have_previous && e.t_ms == previous_t && e.kind != previous_kind) {
                ++counts.same_second;
                have_previous = false;   // a third sentence of the second is a repeat
                continue;
            }
            have_previous = true;
            previous_t = e.t_ms;
            previous_kind = e.kind;
        }
        if (!e.valid) {
            ++counts.invalid;
            continue;
        }
        if (e.t_ms < first_ms || e.t_ms >= end_ms) {
            ++counts.out_of_range;
            continue;
        }
        const Fix c{e.t_ms, e.lat, e.lon};
        if ((!kept.empty() && c.t_ms <= kept.back().t_ms) || (pending && c.t_ms <= pending->t_ms)) {
            ++counts.not_later;
            continue;
        }
        if (!kept.empty()) {
            if (agree(kept.back(), c)) {
                kept.push_back(c);
                if (pending) {
                    ++counts.too_fast;
                    pending.reset();
                }
                continue;
            }
            if (c.t_ms - kept.back().t_ms <= stale_ms) {
                ++counts.too_fast;
                continue;
            }
        }
        if (pending && agree(*pending, c)) {
            kept.push_back(*pending);
            kept.push_back(c);
            pending.reset();
            continue;
        }
        if (pending) ++counts.too_fast;
        pending = c;
    }
    if (pending) ++counts.lone;
    counts.kept = static_cast<std::int64_t>(kept.size());
    return kept;
}

}  // namespace navimport
