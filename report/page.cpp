// Assembles the report page: a head with the title, the time span, the record
// counts and the pedigree; the track map; the profiles; the tables. Every text
// that comes from a file goes through escape(). The page's Content Security
// Policy forbids every fetch, so even a browser that found something to fetch
// in it would not.
#include "page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw.h"
#include "profiles.h"
#include "series.h"
#include "track_map.h"
#include "utc.h"

#ifndef UNDERWAY_VERSION
// Builds the whole HTML page as one string in render_page. The order is: head, records and
// pedigree overview, track map, profiles, statistics, navigation gaps, gravity cleaning when
// given, the pedigree lines as stored, footer. Speed over ground and the navigation gaps are
// derived from the Cruise once. One time axis [t0, t1] is fixed and shared by every profile panel.
// Panels and StatRows hold pointers into the Report and into local Series, so they are valid only
// during the call. The version falls back to "unknown".
#define UNDERWAY_VERSION "unknown"
#endif

namespace mrgreport {

namespace {

// The styles are inline because the page's Content-Security-Policy allows no source other than
// inline styles.
constexpr const char* css = R"(
:root { color-scheme: light; }
body { margin: 0 auto; max-width: 1220px; padding: 14px 24px 40px; background: #fff; color: #111;
  font: 15px/1.45 "DejaVu Sans", "Liberation Sans", Arial, Helvetica, sans-serif; }
h1 { font-size: 26px; margin: 6px 0 2px; }
h2 { font-size: 18px; margin: 26px 0 8px; padding-bottom: 3px; border-bottom: 2px solid #333; }
h3 { font-size: 15px; margin: 4px 0 6px; }
.lede { margin: 0 0 6px; color: #222; }
.overview { display: grid; grid-template-columns: minmax(0, 1fr) minmax(0, 1.5fr); gap: 0 36px; }
table { border-collapse: collapse; }
table.kv th { text-align: left; font-weight: 600; padding: 2px 14px 2px 0; vertical-align: top; white-space: nowrap; }
table.kv td { padding: 2px 0; overflow-wrap: anywhere; }
table.grid th, table.grid td { padding: 3px 12px; border-bottom: 1px solid #b8b8b8; }
table.grid thead th { border-bottom: 2px solid #333; text-align: right; }
table.grid th.q, table.grid thead th.q { text-align: left; }
table.grid td.n { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.note { color: #333; font-size: 14px; margin: 6px 0; }
.warn { font-weight: 600; }
svg { display: block; max-width: 100%; height: auto; }
svg text { font-family: inherit; font-size: 13px; fill: #111; }
.sea { fill: #f3f6f9; }
.frame { fill: none; stroke: #222; stroke-width: 1; }
.graticule { fill: none; stroke: #a3aeb9; stroke-width: 0.7; }
.track { fill: none; stroke-width: 2.4; stroke-linejoin: round; stroke-linecap: round; }
.track.day0 { stroke: #0b2f6b; }
.track.day1 { stroke: #f0a030; }
.nav-gap { fill: none; stroke: #444; stroke-width: 1.3; stroke-dasharray: 2 4; }
.day-mark { fill: #fff; stroke: #111; stroke-width: 1.4; }
.day-label, .mark-label { font-size: 12px; paint-order: stroke; stroke: #fff; stroke-width: 3px; stroke-linejoin: round; }
.mark-label { font-size: 13px; font-weight: 700; }
.start-mark { fill: #1d7a36; stroke: #000; stroke-width: 1.2; }
.end-mark { fill: #8e1b1b; stroke: #000; stroke-width: 1.2; }
.plot { fill: #fff; stroke: #222; stroke-width: 1; }
.grid { fill: none; stroke: #d3d8de; stroke-width: 1; }
.day-line { fill: none; stroke: #7d8791; stroke-width: 1; stroke-dasharray: 5 3; }
.data { fill: none; stroke: #0b2f6b; stroke-width: 1.3; stroke-linejoin: round; stroke-linecap: round; }
.data.marks { stroke-width: 3; }
.spike { fill: none; stroke: #c62828; stroke-width: 1.8; stroke-linecap: round; }
.tick { font-size: 12px; }
.tick.day { font-weight: 700; }
.panel-title { font-size: 14px; }
.panel-title .name { font-weight: 700; }
.legend { font-size: 13px; fill: #8b1a1a; font-weight: 600; }
.axis-title { font-size: 13px; fill: #333; }
.empty { fill: #555; font-style: italic; }
pre.pedigree { font-size: 13px; background: #f5f5f5; padding: 8px 10px; overflow-x: auto; border: 1px solid #ccc; }
footer { margin-top: 30px; padding-top: 6px; border-top: 1px solid #999; color: #444; font-size: 13px; }
@media print { body { max-width: none; padding: 0; } section { break-inside: avoid; } }
)";

// floor makes a fractional time the whole second it lies in.
std::string iso(double t) { return records::iso_time(static_cast<std::int64_t>(std::floor(t))); }

// "YYYY-MM-DD hh:mm:ss", for the head.
std::string plain_time(double t) {
    // Needs iso_time to put the date-time separator at index 10 and exactly one character after
    // the seconds.
    std::string s = iso(t);
    s[10] = ' ';
    s.pop_back();
    return s;
}

// Both key and value are inserted as HTML as they stand; callers escape any text that comes from a
// file.
std::string kv(const std::string& key, const std::string& value_html) {
    return "<tr><th>" + key + "</th><td>" + value_html + "</td></tr>\n";
}

// The first line with the key wins. The pointer points into c.pedigree and is valid only while c
// lives.
const records::PedigreeLine* find_line(const Cruise& c, const std::string& key) {
    for (const records::PedigreeLine& l : c.pedigree)
        if (l.key == key) return &l;
    return nullptr;
}

std::string pedigree_text(const Cruise& c, const std::string& key) {
    const records::PedigreeLine* l = find_line(c, key);
    // A missing key and an empty text both give "", and callers treat both as not recorded.
    return l == nullptr ? std::string() : l->text;
}

// "YYYY/MM/DD/hhmm:ss" of the pedigree as "YYYY-MM-DD hh:mm:ss UTC".
std::string pedigree_time_text(const std::string& s) {
    // For example, "2001/03/14/0915:42" becomes "2001-03-14 09:15:42 UTC". Any other shape is
    // returned unchanged, and the caller escapes it.
    if (s.size() == 18 && s[4] == '/' && s[7] == '/' && s[10] == '/' && s[15] == ':')
        return s.substr(0, 4) + "-" + s.substr(5, 2) + "-" + s.substr(8, 2) + " " + s.substr(11, 2) + ":" +
               s.substr(13, 2) + ":" + s.substr(16, 2) + " UTC";
    return s;
}

std::string pedigree_table(const Cruise& c) {
    std::string t = "<table class=\"kv\" id=\"pedigree\">\n";
    const std::string pn = pedigree_text(c, "##PN:");
    std::string program = pn.empty() ? "<i>not recorded</i>" : escape(pn);
    const std::string pd = pedigree_text(c, "##PD:");
    if (!pd.empty()) program += " (of " + escape(pedigree_time_text(pd)) + ")";
    t += kv("program", program);
    const std::string fd = pedigree_text(c, "##FD:");
    if (!fd.empty()) t += kv("merged", escape(pedigree_time_text(fd)));
    const std::string hu = pedigree_text(c, "##HU:");
    if (!hu.empty()) t += kv("host and user", escape(hu));
    const std::string cd = pedigree_text(c, "##CD:");
    if (!cd.empty()) t += kv("working folder", escape(cd));
    // Each row holds the name key, the date key and the label. With no name line the input is
    // shown as none, even when a date line exists.
    static const char* const inputs[4][3] = {{"##IN1:", "##ID1:", "navigation"},
                                             {"##IN2:", "##ID2:", "depth"},
                                             {"##IN3:", "##ID3:", "magnetics"},
                                             {"##IN4:", "##ID4:", "gravity"}};
    for (const auto& in : inputs) {
        const records::PedigreeLine* name = find_line(c, in[0]);
        if (name == nullptr) {
            t += kv(std::string(in[2]) + " input", "<i>none</i>");
            continue;
        }
        std::string v = escape(name->text);
        const std::string when = pedigree_text(c, in[1]);
        if (!when.empty()) v += " <span class=\"note\">(" + escape(pedigree_time_text(when)) + ")</span>";
        t += kv(std::string(in[2]) + " input", v);
    }
    const records::PedigreeLine* rf = find_line(c, "##RF:");
    t += kv("reference field", rf != nullptr ? escape(rf->text)
                                             : "IGRF 2000 at 2001.0 <span class=\"note\">(no ##RF: line: "
                                               "tolvard's default)</span>");
    std::size_t comments = 0;
    for (const records::PedigreeLine& l : c.pedigree)
        if (l.key == "##CM:" && !l.text.empty() && ++comments <= pedigree_shown / 10) t += kv("comment", escape(l.text));
    return t + "</table>\n";
}

struct StatRow {
    std::string name, unit;
    const Series* s;
    int decimals;
    bool mean = true;    // false for directions, which have no arithmetic mean
};

std::string stat_table(const std::vector<StatRow>& rows) {
    std::string t =
        "<table class=\"grid\" id=\"statistics\">\n<thead><tr><th class=\"q\">quantity</th><th class=\"q\">unit</th>"
        "<th>count</th><th>minimum</th><th>maximum</th><th>mean</th><th>standard deviation</th></tr></thead>\n<tbody>\n";
    for (const StatRow& r : rows) {
        // The statistics cover the present values only, so count is the series length, not the
        // number of records.
        const Stats st = statistics(r.s->v);
        const auto cell = [](const std::string& v) { return "<td class=\"n\">" + v + "</td>"; };
        t += "<tr><th class=\"q\">" + r.name + "</th><td>" + r.unit + "</td>" + cell(std::to_string(st.count));
        if (st.count == 0) {
            // An en dash fills each cell that has no value to show.
            t += cell("\xE2\x80\x93") + cell("\xE2\x80\x93") + cell("\xE2\x80\x93") + cell("\xE2\x80\x93");
        } else {
            t += cell(fixed(st.min, r.decimals)) + cell(fixed(st.max, r.decimals));
            t += cell(r.mean ? fixed(st.mean, r.decimals) : "\xE2\x80\x93");
            // The sample standard deviation divides by n - 1, so it needs at least two values.
            t += cell(r.mean && st.count > 1 ? fixed(st.sd, r.decimals) : "\xE2\x80\x93");
        }
        t += "</tr>\n";
    }
    return t + "</tbody></table>\n";
}

std::size_t outside(const Series& s, double t0, double t1) {
    std::size_t n = 0;
    // Counts the times outside [t0, t1]. The negated test also counts NaN as outside.
    for (double t : s.t) n += !(t >= t0 && t <= t1);
    return n;
}

}  // namespace

std::string render_page(const Report& r) {
    const Cruise& c = r.cruise;
    const std::string title = escape(r.title);
    // speed is a local Series, and the speed panel and statistics row point at it, so it must
    // outlive both calls.
    const Series speed = speed_over_ground(c);
    const std::vector<Gap> gaps = navigation_gaps(c);

    // The time axis: the merge file's span, widened to ten minutes at least.
    double t0 = 0.0, t1 = 86400.0;
    if (c.records() > 0) {
        // min and max rather than front and back, because records may be out of time order
        // (c.backwards).
        t0 = *std::min_element(c.t.begin(), c.t.end());
        t1 = *std::max_element(c.t.begin(), c.t.end());
    } else {
        // With no data records, the span comes from the wind and centre-beam series. With none of
        // those either, it stays 0 to 86400.
        bool any = false;
        for (const Series* s : {r.wind ? &r.wind->speed : nullptr, r.wind ? &r.wind->direction : nullptr,
                                r.centrebeam ? &r.centrebeam->kept : nullptr,
                                r.centrebeam ? &r.centrebeam->rejected : nullptr}) {
            if (s == nullptr) continue;
            for (double t : s->t) {
                if (!any) t0 = t1 = t;
                t0 = std::min(t0, t);
                t1 = std::max(t1, t);
                any = true;
            }
        }
    }
    // Example: a single record at t = 1000 gives t0 = t1 = 1000, and the axis becomes 700 to 1300.
    if (t1 - t0 < 600.0) {
        const double mid = (t0 + t1) / 2.0;
        t0 = mid - 300.0;
        t1 = mid + 300.0;
    }

    std::string h;
    h.reserve(1 << 20);
    h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // default-src 'none' blocks every fetch, scripts and images included, and style-src allows
    // only the inline styles.
    h += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";
    h += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    h += "<meta name=\"generator\" content=\"mrgreport (underway) " UNDERWAY_VERSION "\">\n";
    h += "<title>" + title + "</title>\n<style>" + std::string(css) + "</style>\n</head>\n<body>\n";

    h += "<header>\n<h1>" + title + "</h1>\n<p class=\"lede\">";
    if (c.records() > 0)
        h += plain_time(c.t.front()) + " to " + plain_time(c.t.back()) + " UTC (" +
             duration_text(c.t.back() - c.t.front()) + ") \xC2\xB7 ";
    h += std::to_string(c.records()) + " data records \xC2\xB7 merge file " + escape(c.name) + "</p>\n</header>\n";

    // Overview: the records and the pedigree side by side.
    h += "<section class=\"overview\">\n<div>\n<h2>Records</h2>\n<table class=\"kv\" id=\"records\">\n";
    if (c.records() > 0) {
        h += kv("first record", iso(c.t.front()));
        h += kv("last record", iso(c.t.back()));
        h += kv("time span", duration_text(c.t.back() - c.t.front()));
    }
    h += kv("data records", std::to_string(c.records()));
    static const char* const carry[] = {"with depth", "with magnetic field", "with magnetic anomaly",
                                        "with total gravity", "with free-air anomaly"};
    // carry has one label per merge value in the order of c.values, so the two must stay the same
    // length.
    for (std::size_t k = 0; k < c.values.size(); ++k) h += kv(carry[k], std::to_string(c.values[k].size()));
    h += kv("pedigree lines", std::to_string(c.pedigree.size()));
    h += kv("navigation gaps &gt; 10 min", std::to_string(gaps.size()));
    if (c.backwards > 0)
        h += kv("<span class=\"warn\">out of time order</span>",
                "<span class=\"warn\">" + std::to_string(c.backwards) + " records earlier than the one before</span>");
    h += "</table>\n</div>\n<div>\n<h2>Pedigree</h2>\n" + pedigree_table(c) + "</div>\n</section>\n";

    // Track map.
    h += "<section>\n<h2>Track</h2>\n" + track_map_svg(c);
    h += "<p class=\"note\">Equirectangular, centred on the track. The line alternates dark and light by UTC day; "
         "\xE2\x97\x8B marks 00:00 UTC with the date (MM-DD), \xE2\x96\xB2 the start, \xE2\x96\xA0 the end; "
         "a dotted line bridges a navigation gap of more than 10 minutes.</p>\n</section>\n";

    // Profiles.
    std::vector<Panel> panels;
    // The lambda captures panels by reference. Each Panel keeps the Series pointer it is given,
    // not a copy.
    const auto add = [&](const char* id, const char* name, const char* unit, const Series* s, bool down,
                         const char* empty) {
        Panel p;
        p.id = id;
        p.title = name;
        p.unit = unit;
        p.series = s;
        p.downward = down;
        p.empty_text = empty;
        panels.push_back(p);
    };
    add("profile-depth", "Depth", "m", &c.values[0], true, "no depth in this merge file");
    add("profile-magnetic-field", "Magnetic total field", "nT", &c.values[1], false,
        "no magnetic field in this merge file");
    add("profile-magnetic-anomaly", "Magnetic anomaly", "nT", &c.values[2], false,
        "no magnetic anomaly in this merge file");
    add("profile-gravity", "Total gravity", "mGal", &c.values[3], false, "no gravity in this merge file");
    add("profile-free-air", "Free-air anomaly", "mGal", &c.values[4], false,
        "no free-air anomaly in this merge file");
    add("profile-speed", "Speed over ground", "knots", &speed, false,
        "no speed: fewer than two positions a minute or more apart");
    std::string notes;
    if (r.wind) {
        add("profile-wind-speed", "True wind speed", "m/s", &r.wind->speed, false, "no true wind speed in the table");
        add("profile-wind-direction", "True wind direction (from)", "degrees", &r.wind->direction, false,
            "no true wind direction in the table");
        // panels.back() is the wind-direction panel just added. It is drawn as marks on a fixed 0
        // to 360 scale.
        panels.back().marks_only = true;
        panels.back().fixed_lo = 0.0;
        panels.back().fixed_hi = 360.0;
        // Values outside the shared axis are not drawn, and the note reports how many there are.
        const std::size_t out = outside(r.wind->speed, t0, t1) + outside(r.wind->direction, t0, t1);
        if (out > 0)
            notes += "<p class=\"note\">Wind table " + escape(r.wind->name) + ": " + std::to_string(out) +
                     " values outside the merge file's time span are not drawn.</p>\n";
    }
    if (r.centrebeam) {
        add("profile-centrebeam", "Centre-beam depth", "m", &r.centrebeam->kept, true,
            "no centre-beam depths in this time span");
        // The rejected depths are drawn as spikes on the centre-beam panel, and the legend gives
        // their count.
        panels.back().spikes = &r.centrebeam->rejected;
        panels.back().spike_text = "rejected as spikes by marvik (" + std::to_string(r.centrebeam->rejected.size()) + ")";
        const std::size_t out = outside(r.centrebeam->kept, t0, t1) + outside(r.centrebeam->rejected, t0, t1);
        if (out > 0)
            notes += "<p class=\"note\">Centre-beam file " + escape(r.centrebeam->name) + ": " + std::to_string(out) +
                     " records outside the merge file's time span are not drawn.</p>\n";
    }
    h += "<section>\n<h2>Along-track profiles</h2>\n" + profiles_svg(panels, t0, t1);
    h += "<p class=\"note\">Each pixel column shows the lowest and highest value that falls in it, so single "
         "spikes stay visible; a break in a line is a gap in that series.</p>\n" + notes + "</section>\n";

    // Statistics.
    std::vector<StatRow> rows = {
        {"depth", "m", &c.values[0], 3},
        {"magnetic total field", "nT", &c.values[1], 1},
        {"magnetic anomaly", "nT", &c.values[2], 1},
        {"total gravity", "mGal", &c.values[3], 1},
        {"free-air anomaly", "mGal", &c.values[4], 2},
        {"speed over ground", "knots", &speed, 2},
    };
    if (r.wind) {
        rows.push_back({"true wind speed", "m/s", &r.wind->speed, 2});
        rows.push_back({"true wind direction", "degrees", &r.wind->direction, 1, false});
    }
    if (r.centrebeam) {
        rows.push_back({"centre-beam depth, kept", "m", &r.centrebeam->kept, 2});
        rows.push_back({"centre-beam depth, rejected as spikes", "m", &r.centrebeam->rejected, 2});
    }
    h += "<section>\n<h2>Statistics</h2>\n" + stat_table(rows);
    h += "<p class=\"note\">Over every value present in the file; the standard deviation is the sample's (n \xE2\x88\x92 1). "
         "Speed over ground from the positions, over intervals of a minute or more.</p>\n";
    // rejected_unreadable is shown only as this note; those records appear in no table row.
    if (r.centrebeam && r.centrebeam->rejected_unreadable > 0)
        h += "<p class=\"note\">Centre-beam file: " + std::to_string(r.centrebeam->rejected_unreadable) +
             " records commented out without a readable depth.</p>\n";
    h += "</section>\n";

    // Navigation gaps.
    h += "<section>\n<h2>Navigation gaps longer than 10 minutes</h2>\n";
    if (gaps.empty()) {
        h += "<p id=\"nav-gaps\" class=\"note\">None.</p>\n";
    } else {
        h += "<table class=\"grid\" id=\"nav-gaps\">\n<thead><tr><th class=\"q\">from</th><th class=\"q\">to</th>"
             "<th>length</th></tr></thead>\n<tbody>\n";
        // At most gaps_listed gaps are listed, and a note gives the count of the rest.
        for (std::size_t i = 0; i < gaps.size() && i < gaps_listed; ++i)
            h += "<tr><td>" + iso(gaps[i].from) + "</td><td>" + iso(gaps[i].to) + "</td><td class=\"n\">" +
                 duration_text(gaps[i].to - gaps[i].from) + "</td></tr>\n";
        h += "</tbody></table>\n";
        if (gaps.size() > gaps_listed)
            h += "<p class=\"note\">and " + std::to_string(gaps.size() - gaps_listed) + " more.</p>\n";
    }
    h += "</section>\n";

    // Gravity cleaning.
    if (r.cleaning) {
        const CleaningStats& k = *r.cleaning;
        h += "<section>\n<h2>Gravity cleaning (tolvard)</h2>\n<table class=\"grid\" id=\"cleaning\">\n<tbody>\n";
        // cleaning_lines and k.number are indexed together: row i takes its label from one and its
        // number from the other, and an empty number reads "not given".
        for (std::size_t i = 0; i < cleaning_lines.size(); ++i)
            h += "<tr><th class=\"q\">" + std::string(cleaning_lines[i].label) + "</th><td class=\"n\">" +
                 (k.number[i].empty() ? std::string("not given") : escape(k.number[i])) + "</td></tr>\n";
        h += "</tbody></table>\n<p class=\"note\">From " + escape(k.name) + ".";
        if (k.very_rapid_eotvos > 0)
            h += " " + std::to_string(k.very_rapid_eotvos) + " very rapid Eotvos changes reported.";
        // A log with no "merge complete" line is flagged but still reported.
        if (!k.merge_complete) h += " <span class=\"warn\">No \"merge complete\" line.</span>";
        h += "</p>\n";
        for (const std::string& n : k.notes) h += "<p class=\"note warn\">" + escape(n) + "</p>\n";
        h += "</section>\n";
    }

    // The pedigree as stored.
    h += "<section>\n<h2>Pedigree lines</h2>\n<pre class=\"pedigree\">";
    // At most pedigree_shown lines are listed. Key and text are joined and then escaped together.
    for (std::size_t i = 0; i < c.pedigree.size() && i < pedigree_shown; ++i)
        h += escape(c.pedigree[i].key + c.pedigree[i].text) + "\n";
    h += "</pre>\n";
    if (c.pedigree.size() > pedigree_shown)
        h += "<p class=\"note\">and " + std::to_string(c.pedigree.size() - pedigree_shown) + " more lines.</p>\n";
    h += "</section>\n";
    // The footer repeats the merge file's name, escaped like every other text that comes from a
    // file.
    h += "<footer>mrgreport (underway) " UNDERWAY_VERSION " \xC2\xB7 merge file " + escape(c.name) +
         " \xC2\xB7 a self-contained page: no script, nothing fetched.</footer>\n</body>\n</html>\n";
    return h;
}

}  // namespace mrgreport
