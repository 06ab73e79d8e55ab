// Draws the profiles. Each panel's series is reduced to its pixel columns
// (first, lowest, highest and last value of each), so a spike of one sample
// still reaches its height while the page stays the same size for a day or a
// year; a gap in the series (see gap_limit) ends the line, and the next value
// starts a new one. Time ticks and day lines run through every panel; their
// labels stand above the first panel and below the last.
#include "profiles.h"

#include <algorithm>
#include <cmath>

#include "draw.h"
#include "series.h"
#include "utc.h"

namespace mrgreport {

namespace {

// The plot spans x from 86 to 1182 of the 1200-pixel width, so one reduced column is one pixel.
// Each panel takes title_h + panel_h + panel_gap = 178 pixels of height.
constexpr int svg_w = 1200;
constexpr int left = 86, plot_w = 1096;
constexpr int top_axis = 44, title_h = 26, panel_h = 140, panel_gap = 12, bottom_axis = 62;

// Maps a value to a y inside a panel's frame, with lo at the bottom and hi at the top, or the
// other way round when down is set. For example, with lo 0, hi 100 and top 70, the value 25 gives
// 70 + 0.75 * 140 = 175, or 105 when down.
struct ValueAxis {
    double lo = 0, hi = 1, top = 0;
    bool down = false;
    double y(double v) const {
        const double f = (v - lo) / (hi - lo);
        return down ? top + f * panel_h : top + (1.0 - f) * panel_h;
    }
};

// Appends cmd and then x,y as put_coord writes them, e.g. "M12.5,30".
void put_xy(std::string& d, char cmd, double x, double y) {
    d += cmd;
    put_coord(d, x);
    d += ',';
    put_coord(d, y);
}

// The path of a reduced series: per column a move or line to its first value,
// then vertical strokes to its lowest, highest and last value.
std::string line_path(const std::vector<Run>& runs, const ValueAxis& a) {
    std::string d;
    for (const Run& run : runs) {
        bool first = true;
        for (const Column& k : run) {
            const double x = left + k.col + 0.5;
            // at holds the pen's y in tenths of a pixel. A later stroke that rounds to the same
            // tenth is left out, so a flat column adds nothing after its first point.
            long long at = std::llround(a.y(k.first) * 10.0);
            put_xy(d, first ? 'M' : 'L', x, a.y(k.first));
            first = false;
            for (double v : {k.lo, k.hi, k.last}) {
                const long long to = std::llround(a.y(v) * 10.0);
                if (to == at) continue;
                d += 'V';
                put_coord(d, a.y(v));
                at = to;
            }
        }
        // A path of a bare move strokes nothing, so the zero-length segment is what lets a single
        // flat column show at all.
        if (run.size() == 1 && run[0].lo == run[0].hi) d += "h0";   // a lone value: a dot
    }
    return d;
}

// Each column marks its lowest value, and its highest as well when that rounds to another tenth of
// a pixel. First and last lie between the two, so they get no mark of their own, and no line joins
// the columns.
std::string mark_path(const std::vector<Run>& runs, const ValueAxis& a) {
    std::string d;
    for (const Run& run : runs) {
        for (const Column& k : run) {
            const double x = left + k.col + 0.5;
            put_xy(d, 'M', x, a.y(k.lo));
            d += "h0";
            if (std::llround(a.y(k.hi) * 10.0) != std::llround(a.y(k.lo) * 10.0)) {
                put_xy(d, 'M', x, a.y(k.hi));
                d += "h0";
            }
        }
    }
    return d;
}

// Each value in [t0, t1] gets a 7 by 7 pixel cross centred on it, drawn as two diagonal strokes.
std::string cross_path(const Series& s, double t0, double t1, const ValueAxis& a) {
    std::string d;
    const auto cross = [&](double x, double y) {
        put_xy(d, 'M', x - 3.5, y - 3.5);
        d += "l7,7m0,-7l-7,7";
    };
    std::size_t inside = 0;
    for (std::size_t i = 0; i < s.size(); ++i) inside += s.t[i] >= t0 && s.t[i] <= t1;
    // Up to 3000 values, every cross stands at its exact time rather than at a column centre.
    if (inside <= 3000) {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s.t[i] >= t0 && s.t[i] <= t1) cross(left + (s.t[i] - t0) / (t1 - t0) * plot_w, a.y(s.v[i]));
        return d;
    }
    // Very many: the lowest and highest per column, like the lines.
    for (const Run& run : reduce_columns(s, t0, t1, plot_w, 1e300)) {
        for (const Column& k : run) {
            cross(left + k.col + 0.5, a.y(k.lo));
            if (k.hi != k.lo) cross(left + k.col + 0.5, a.y(k.hi));
        }
    }
    return d;
}

// Widens lo and hi over the finite values inside [t0, t1]. While any is false, the first such
// value seeds both bounds. A null series leaves all three untouched.
void range_of(const Series* s, double t0, double t1, double& lo, double& hi, bool& any) {
    if (s == nullptr) return;
    for (std::size_t i = 0; i < s->size(); ++i) {
        if (!(s->t[i] >= t0 && s->t[i] <= t1) || !std::isfinite(s->v[i])) continue;
        if (!any) lo = hi = s->v[i];
        lo = std::min(lo, s->v[i]);
        hi = std::max(hi, s->v[i]);
        any = true;
    }
}

// text goes in unescaped, so callers pass escape()d text or their own markup, such as the title's
// tspan.
std::string text_at(const std::string& cls, double x, double y, const std::string& text, const char* anchor = nullptr) {
    std::string s = "<text class=\"" + cls + "\" x=\"" + fixed(x, 1) + "\" y=\"" + fixed(y, 1) + "\"";
    if (anchor != nullptr) s += std::string(" text-anchor=\"") + anchor + "\"";
    return s + ">" + text + "</text>\n";
}

}  // namespace

std::string profiles_svg(const std::vector<Panel>& panels, double t0, double t1) {
    // For example, three panels give 44 + 3 * 178 + 62 = 640 pixels.
    const int height = top_axis + static_cast<int>(panels.size()) * (title_h + panel_h + panel_gap) + bottom_axis;
    std::string s = "<svg id=\"profiles\" class=\"profiles\" viewBox=\"0 0 " + std::to_string(svg_w) + " " +
                    std::to_string(height) + "\" width=\"" + std::to_string(svg_w) + "\" height=\"" +
                    std::to_string(height) + "\" role=\"img\" aria-label=\"along-track profiles\">\n";
    // Maps a time to x: t0 lands on 86 and t1 on 1182.
    const auto tx = [&](double t) { return left + (t - t0) / (t1 - t0) * plot_w; };

    // Time ticks and day lines, shared by every panel.
    const TimeTicks ticks = time_ticks(t0, t1, 12);
    // Day lines at each 00:00 UTC are drawn only when ticks fall less than a day apart, and at
    // most 400 of them. With day-sized ticks, the ticks already mark the days.
    const bool sub_day = ticks.step < 86400.0;
    std::string tick_d, day_d;
    std::vector<double> day_lines;
    if (sub_day) {
        // Starts at the first multiple of 86400, that is 00:00 UTC, at or after t0.
        for (double d = std::ceil(t0 / 86400.0) * 86400.0; d <= t1 && day_lines.size() < 400; d += 86400.0)
            day_lines.push_back(d);
    }
    // The bottom edge of the last frame: the last panel's top plus title_h + panel_h, which is why
    // one trailing panel_gap is taken off.
    const int last_bottom = top_axis + static_cast<int>(panels.size()) * (title_h + panel_h + panel_gap) - panel_gap;

    int y = top_axis;
    for (const Panel& p : panels) {
        const int frame_top = y + title_h;
        s += "<g id=\"" + p.id + "\" class=\"panel\">\n";
        std::string title = "<tspan class=\"name\">" + escape(p.title) + "</tspan>, " + escape(p.unit);
        if (p.downward) title += " (downward)";
        s += text_at("panel-title", left, frame_top - 8, title);

        double lo = 0, hi = 0;
        bool any = false;
        range_of(p.series, t0, t1, lo, hi, any);
        bool any_spike = false;
        double slo = 0, shi = 0;
        // Spikes widen the value range too, so every cross lands inside the frame.
        range_of(p.spikes, t0, t1, slo, shi, any_spike);
        if (any_spike) {
            lo = any ? std::min(lo, slo) : slo;
            hi = any ? std::max(hi, shi) : shi;
        }
        ValueAxis a;
        a.top = frame_top;
        a.down = p.downward;
        // A fixed axis replaces the data range even when values fall outside it.
        if (p.fixed_hi > p.fixed_lo) {
            a.lo = p.fixed_lo;
            a.hi = p.fixed_hi;
        } else if (any || any_spike) {
            // The pad is 6% of the range, e.g. 100..200 becomes 94..206. A flat series gets 1% of
            // its value but at least 1, e.g. all values 5 give 4..6, so hi never equals lo.
            const double pad = hi > lo ? (hi - lo) * 0.06 : std::max(1.0, std::fabs(lo) * 0.01);
            a.lo = lo - pad;
            a.hi = hi + pad;
        }

        s += "<rect class=\"plot\" x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(frame_top) +
             "\" width=\"" + std::to_string(plot_w) + "\" height=\"" + std::to_string(panel_h) + "\"/>\n";
        std::string grid;
        for (double t : ticks.at) {
            put_xy(grid, 'M', tx(t), frame_top);
            grid += "v" + std::to_string(panel_h);
        }
        std::string days;
        for (double t : day_lines) {
            put_xy(days, 'M', tx(t), frame_top);
            days += "v" + std::to_string(panel_h);
        }
        if (any || any_spike || p.fixed_hi > p.fixed_lo) {
            // The fixed axis always gets ticks at 0, 90, 180, 270 and 360 with no decimals.
            const Ticks vt = p.fixed_hi > p.fixed_lo ? Ticks{{0, 90, 180, 270, 360}, 0} : nice_ticks(a.lo, a.hi, 5);
            for (double v : vt.at) {
                put_xy(grid, 'M', left, a.y(v));
                grid += "h" + std::to_string(plot_w);
                s += text_at("tick", left - 6, a.y(v) + 4, fixed(v, vt.decimals), "end");
            }
        }
        s += "<path class=\"grid\" d=\"" + grid + "\"/>\n";
        if (!days.empty()) s += "<path class=\"day-line\" d=\"" + days + "\"/>\n";

        if (any) {
            // The series' own gap_limit decides where its line breaks.
            const std::vector<Run> runs = reduce_columns(*p.series, t0, t1, plot_w, gap_limit(*p.series));
            if (p.marks_only)
                s += "<path class=\"data marks\" d=\"" + mark_path(runs, a) + "\"/>\n";
            else
                s += "<path class=\"data\" d=\"" + line_path(runs, a) + "\"/>\n";
        }
        if (any_spike) {
            s += "<path class=\"spike\" d=\"" + cross_path(*p.spikes, t0, t1, a) + "\"/>\n";
            // The legend stands right-aligned on the title line, above the frame's right end.
            s += text_at("legend", left + plot_w, frame_top - 8, "\xC3\x97 " + escape(p.spike_text), "end");
        }
        if (!any && !any_spike)
            s += text_at("empty", left + plot_w / 2.0, frame_top + panel_h / 2.0 + 5, escape(p.empty_text), "middle");
        // The unit stands rotated a quarter turn at x = 18, centred on the frame's height.
        s += "<text class=\"axis-title\" transform=\"translate(18," + std::to_string(frame_top + panel_h / 2) +
             ") rotate(-90)\" text-anchor=\"middle\">" + escape(p.unit) + "</text>\n";
        s += "</g>\n";
        y += title_h + panel_h + panel_gap;
    }

    // Time labels above the first panel and below the last.
    for (double t : ticks.at) {
        const double x = tx(t);
        // With day-sized ticks every tick is a new day. With shorter ones, only ticks at 00:00 UTC
        // are, plus the first tick, so the leftmost clock label always has its date.
        const bool new_day = !sub_day || std::fmod(t, 86400.0) == 0.0 || t == ticks.at.front();
        if (sub_day) {
            s += text_at("tick", x, top_axis - 6, clock_label(t), "middle");
            s += text_at("tick", x, last_bottom + 18, clock_label(t), "middle");
        }
        if (new_day) {
            // Under clock labels the date stands 16 pixels further out, in a second row.
            s += text_at("tick day", x, top_axis - (sub_day ? 22 : 6), day_label(t), "middle");
            s += text_at("tick day", x, last_bottom + (sub_day ? 34 : 18), day_label(t), "middle");
        }
    }
    // t0 is rounded down and t1 up to whole seconds, so the span printed covers the whole axis.
    const std::string span = records::iso_time(static_cast<std::int64_t>(std::floor(t0))) + " to " +
                             records::iso_time(static_cast<std::int64_t>(std::ceil(t1)));
    s += text_at("axis-title", left + plot_w / 2.0, last_bottom + 54,
                 "time, UTC (" + span + "; vertical lines at 00:00 each day)", "middle");
    return s + "</svg>\n";
}

}  // namespace mrgreport
