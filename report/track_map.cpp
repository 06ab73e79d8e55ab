// Draws the track map. The longitudes are unwrapped (each step the short way
// round), so the map's window is a stretch of unwrapped longitude and a track
// from 172E over 180 to 80W runs from 172 to 280 on it without a jump. Only a
// track that goes round the whole earth is drawn on a -180..180 world, broken
// where it crosses the edge. The track is drawn per UTC day in two alternating
// styles, dark and light, so the days stay apart in grey print too; points
// closer than a pixel to the last one drawn are left out, which keeps a long
// cruise small.
#include "track_map.h"

#include <algorithm>
#include <cmath>

#include "draw.h"
#include "series.h"

namespace mrgreport {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int svg_w = 1200, svg_h = 660;
constexpr double box_x = 70, box_y = 14, box_w = 1114, box_h = 600;

struct Window {
    double lon0 = 0, lat1 = 0, k = 1, kx = 1, x0 = box_x, y0 = box_y, w = box_w, h = box_h;
    double x(double lon) const { return x0 + (lon - lon0) * kx; }
    double y(double lat) const { return y0 + (lat1 - lat) * k; }
};

std::string degree_label(double v, int decimals, bool longitude) {
    double a = v;
    if (longitude) {
        a = std::fmod(v, 360.0);
        if (a <= -180.0) a += 360.0;
        if (a > 180.0) a -= 360.0;
    }
    const double eps = 0.5 * std::pow(10.0, -decimals);
    std::string text = fixed(std::fabs(a), decimals) + "\xC2\xB0";   // the degree sign
    if (std::fabs(a) < eps) return text;
    if (longitude && std::fabs(std::fabs(a) - 180.0) < eps) return text;
    return text + (longitude ? (a > 0 ? "E" : "W") : (a > 0 ? "N" : "S"));
}

void point(std::string& d, char cmd, double x, double y) {
    d += cmd;
    put_coord(d, x);
    d += ',';
    put_coord(d, y);
}

}  // namespace

std::string track_map_svg(const Cruise& c) {
    std::string s;
    s += "<svg id=\"map\" class=\"map\" viewBox=\"0 0 " + std::to_string(svg_w) + " " + std::to_string(svg_h) +
         "\" width=\"" + std::to_string(svg_w) + "\" height=\"" + std::to_string(svg_h) +
         "\" role=\"img\" aria-label=\"track map\">\n";
    const std::size_t n = c.records();
    if (n == 0) {
        s += "<rect class=\"frame\" x=\"" + fixed(box_x, 0) + "\" y=\"" + fixed(box_y, 0) + "\" width=\"" +
             fixed(box_w, 0) + "\" height=\"" + fixed(box_h, 0) + "\"/>\n";
        s += "<text class=\"empty\" x=\"600\" y=\"320\" text-anchor=\"middle\">no data records: no track</text>\n";
        return s + "</svg>\n";
    }

    std::vector<double> lon = unwrap_longitudes(c.lon);
    double lon_lo = *std::min_element(lon.begin(), lon.end()), lon_hi = *std::max_element(lon.begin(), lon.end());
    const double lat_lo = *std::min_element(c.lat.begin(), c.lat.end());
    const double lat_hi = *std::max_element(c.lat.begin(), c.lat.end());
    const bool world = lon_hi - lon_lo > 300.0;
    if (world) {
        lon = c.lon;
        lon_lo = -180.0;
        lon_hi = 180.0;
    }

    // The window: the track's extent with a margin, stretched to fill the
    // box at one scale, and kept within the poles.
    const double lat_c = (lat_lo + lat_hi) / 2.0, lon_c = (lon_lo + lon_hi) / 2.0;
    const double cos0 = std::max(std::cos(lat_c * pi / 180.0), 0.17);
    double span_lon = world ? 360.0 : std::max(lon_hi - lon_lo, 0.01) * 1.16 + 0.1;
    double span_lat = std::max(lat_hi - lat_lo, 0.01) * 1.16 + 0.1;
    Window win;
    win.k = std::min(box_w / (span_lon * cos0), box_h / span_lat);
    win.kx = win.k * cos0;
    span_lon = std::min(box_w / win.kx, 360.0);
    span_lat = std::min(box_h / win.k, 180.0);
    win.lon0 = lon_c - span_lon / 2.0;
    win.lat1 = std::min(90.0, lat_c + span_lat / 2.0);
    if (win.lat1 - span_lat < -90.0) win.lat1 = -90.0 + span_lat;
    win.w = span_lon * win.kx;
    win.h = span_lat * win.k;
    win.x0 = box_x + (box_w - win.w) / 2.0;
    win.y0 = box_y + (box_h - win.h) / 2.0;

    s += "<defs><clipPath id=\"map-clip\"><rect x=\"" + fixed(win.x0, 1) + "\" y=\"" + fixed(win.y0, 1) +
         "\" width=\"" + fixed(win.w, 1) + "\" height=\"" + fixed(win.h, 1) + "\"/></clipPath></defs>\n";
    s += "<rect class=\"sea\" x=\"" + fixed(win.x0, 1) + "\" y=\"" + fixed(win.y0, 1) + "\" width=\"" +
         fixed(win.w, 1) + "\" height=\"" + fixed(win.h, 1) + "\"/>\n";

    // Graticule: one step for both axes, the smallest that keeps the lines apart.
    static constexpr double steps[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1, 2, 5, 10, 15, 30, 45, 90};
    double step = 90.0;
    for (double st : steps) {
        if (span_lon / st <= 10.0 && span_lat / st <= 8.0) {
            step = st;
            break;
        }
    }
    const int decimals = step >= 1.0 ? 0 : step >= 0.1 && std::fmod(step * 10.0, 1.0) == 0.0 ? 1 : 2;
    std::string grid, labels;
    for (double k = std::ceil(win.lon0 / step), m = 0; k * step <= win.lon0 + span_lon + 1e-9 && m < 50; k += 1, ++m) {
        const double x = win.x(k * step);
        point(grid, 'M', x, win.y0);
        grid += "V";
        put_coord(grid, win.y0 + win.h);
        labels += "<text class=\"lon\" x=\"" + fixed(x, 1) + "\" y=\"" + fixed(win.y0 + win.h + 18, 1) +
                  "\" text-anchor=\"middle\">" + degree_label(k * step, decimals, true) + "</text>\n";
    }
    for (double k = std::ceil((win.lat1 - span_lat) / step), m = 0; k * step <= win.lat1 + 1e-9 && m < 50; k += 1, ++m) {
        const double y = win.y(k * step);
        point(grid, 'M', win.x0, y);
        grid += "H";
        put_coord(grid, win.x0 + win.w);
        labels += "<text class=\"lat\" x=\"" + fixed(win.x0 - 6, 1) + "\" y=\"" + fixed(y + 4, 1) +
                  "\" text-anchor=\"end\">" + degree_label(k * step, decimals, false) + "</text>\n";
    }
    s += "<path class=\"graticule\" d=\"" + grid + "\"/>\n" + labels;

    // The track, per UTC day, and the gaps between fixes as dotted lines.
    std::string day_d[2], gap_d, marks, mark_labels;
    const double first_day = std::floor(c.t[0] / 86400.0);
    // The dotted lines of navigation gaps, at most this many (the gap table
    // counts them all).
    constexpr std::size_t max_connectors = 2000;
    std::size_t connectors = 0;
    double last_x = 0, last_y = 0;           // last point drawn
    double pend_x = 0, pend_y = 0;           // last point left out
    bool pending = false;
    int style = 0;
    const auto close = [&]() {
        if (pending) point(day_d[style], 'L', pend_x, pend_y);
        pending = false;
    };
    const double days = std::floor(c.t[n - 1] / 86400.0) - first_day;
    const long label_every = std::max(1L, static_cast<long>(std::ceil(days / 15.0)));
    for (std::size_t i = 0; i < n; ++i) {
        const double x = win.x(lon[i]), y = win.y(c.lat[i]);
        const double day = std::floor(c.t[i] / 86400.0);
        // Days before the first (a file out of time order) alternate too.
        const int day_style = std::fmod(day - first_day, 2.0) != 0.0 ? 1 : 0;
        if (i == 0) {
            style = day_style;
            point(day_d[style], 'M', x, y);
            day_d[style] += "h0";
            last_x = x, last_y = y;
            continue;
        }
        const double step_t = c.t[i] - c.t[i - 1];
        const bool gap = step_t > nav_gap_seconds || step_t < 0.0;
        const bool edge = world && std::fabs(c.lon[i] - c.lon[i - 1]) > 180.0;
        const bool new_day = day != std::floor(c.t[i - 1] / 86400.0);
        // A gap that does not move the ship by a pixel cannot be seen on the
        // map; drawing it would only make the page large.
        const bool near = std::hypot(x - last_x, y - last_y) < 0.8;
        if ((gap && !near) || edge || new_day) {
            close();
            const double px = win.x(lon[i - 1]), py = win.y(c.lat[i - 1]);
            if (gap && !edge && ++connectors <= max_connectors) {
                point(gap_d, 'M', px, py);
                point(gap_d, 'L', x, y);
            }
            style = day_style;
            if (gap || edge) {
                point(day_d[style], 'M', x, y);
                day_d[style] += "h0";
            } else {
                point(day_d[style], 'M', px, py);   // the new day goes on from the last point
                point(day_d[style], 'L', x, y);
            }
            last_x = x, last_y = y;
            if (new_day && i + 1 < n) {   // the end mark says enough at the last record
                marks += "<circle class=\"day-mark\" cx=\"" + fixed(x, 1) + "\" cy=\"" + fixed(y, 1) + "\" r=\"3.5\"/>\n";
                if (static_cast<long>(day - first_day) % label_every == 0)
                    mark_labels += "<text class=\"day-label\" x=\"" + fixed(x + 6, 1) + "\" y=\"" + fixed(y - 6, 1) +
                                   "\">" + day_label(c.t[i]) + "</text>\n";
            }
            continue;
        }
        if (std::hypot(x - last_x, y - last_y) < 0.8) {
            pend_x = x, pend_y = y;
            pending = true;
            continue;
        }
        point(day_d[style], 'L', x, y);
        last_x = x, last_y = y;
        pending = false;
    }
    close();

    s += "<g clip-path=\"url(#map-clip)\">\n";
    if (!gap_d.empty()) s += "<path class=\"nav-gap\" d=\"" + gap_d + "\"/>\n";
    for (int k = 0; k < 2; ++k)
        if (!day_d[k].empty()) s += "<path class=\"track day" + std::to_string(k) + "\" d=\"" + day_d[k] + "\"/>\n";
    s += marks + mark_labels;
    const double sx = win.x(lon[0]), sy = win.y(c.lat[0]);
    const double ex = win.x(lon[n - 1]), ey = win.y(c.lat[n - 1]);
    s += "<path class=\"end-mark\" d=\"M" + fixed(ex - 6, 1) + "," + fixed(ey - 6, 1) + "h12v12h-12z\"/>\n";
    s += "<path class=\"start-mark\" d=\"M" + fixed(sx, 1) + "," + fixed(sy - 9, 1) + "l8,14h-16z\"/>\n";
    s += "<text class=\"mark-label\" x=\"" + fixed(sx + 10, 1) + "\" y=\"" + fixed(sy + 16, 1) + "\">start</text>\n";
    s += "<text class=\"mark-label\" x=\"" + fixed(ex + 10, 1) + "\" y=\"" + fixed(ey + 16, 1) + "\">end</text>\n";
    s += "</g>\n";
    s += "<rect class=\"frame\" x=\"" + fixed(win.x0, 1) + "\" y=\"" + fixed(win.y0, 1) + "\" width=\"" +
         fixed(win.w, 1) + "\" height=\"" + fixed(win.h, 1) + "\"/>\n";
    s += "<text class=\"axis-title\" x=\"" + fixed(win.x0 + win.w / 2, 1) + "\" y=\"" + fixed(win.y0 + win.h + 38, 1) +
         "\" text-anchor=\"middle\">longitude, degrees" + (world ? "" : " (map centred on the track)") + "</text>\n";
    s += "<text class=\"axis-title\" transform=\"translate(16," + fixed(win.y0 + win.h / 2, 1) +
         ") rotate(-90)\" text-anchor=\"middle\">latitude, degrees</text>\n";
    return s + "</svg>\n";
}

}  // namespace mrgreport
