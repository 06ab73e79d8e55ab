// Pieces the mrgreport tests share: small merge files written through the
// records unit, and a look into the page that was written (an element by its
// id, the points of an SVG path).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "pedigree_record.h"
#include "records.h"

namespace report_test {

// One data record: time, position in degrees, values in stored units
// (records::missing when absent).
struct Rec {
    std::int32_t time;
    double lat, lon;
    std::int32_t depth = records::missing, field = records::missing, anomaly = records::missing,
                 gravity = records::missing, free_air = records::missing;
};

inline std::string pedigree(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string out;
    for (const auto& [key, text] : lines) out += records::pedigree_line(key, text, records::merge_reclen);
    return out;
}

inline std::string standard_pedigree() {
    return pedigree({{"##FT:", "  40 tolmrg by tolvard"},
                     {"##FN:", "test.mrg"},
                     {"##PN:", "/usr/local/bin/tolvard"},
                     {"##IN1:", "nav.nav"},
                     {"##ID1:", "2001/01/01/1200:00"},
                     {"##*end", " FILE PEDIGREE ******"}});
}

inline std::string data_records(const std::vector<Rec>& recs) {
    std::string out;
    for (const Rec& r : recs) {
        records::MergeRecord m;
        m.time = r.time;
        m.pos = records::encode_position(r.lat, r.lon);
        const std::int32_t v[5] = {r.depth, r.field, r.anomaly, r.gravity, r.free_air};
        for (int k = 0; k < 5; ++k) m.mvalue[k] = v[k];
        unsigned char buf[records::merge_reclen];
        records::encode_merge(m, buf);
        out.append(reinterpret_cast<const char*>(buf), sizeof buf);
    }
    return out;
}

inline std::string merge_file(const std::vector<Rec>& recs) { return standard_pedigree() + data_records(recs); }

// The element with id="..." up to its closing tag (no nesting of the same
// tag inside); empty when absent.
inline std::string element(const std::string& html, const std::string& id) {
    const std::size_t at = html.find("id=\"" + id + "\"");
    if (at == std::string::npos) return "";
    const std::size_t open = html.rfind('<', at);
    std::size_t name_end = html.find_first_of(" >", open);
    const std::string tag = html.substr(open + 1, name_end - open - 1);
    const std::size_t close = html.find("</" + tag + ">", at);
    if (close == std::string::npos) return "";
    return html.substr(open, close + tag.size() + 3 - open);
}

// The d attributes of the paths with the given class attribute, in order.
inline std::vector<std::string> paths(const std::string& svg, const std::string& cls) {
    std::vector<std::string> out;
    const std::string head = "<path class=\"" + cls + "\" d=\"";
    for (std::size_t at = svg.find(head); at != std::string::npos; at = svg.find(head, at + 1)) {
        const std::size_t from = at + head.size();
        out.push_back(svg.substr(from, svg.find('"', from) - from));
    }
    return out;
}

struct Pt {
    double x, y;
};
// Subpaths of a path of the commands the page writes (M L V H absolute;
// h v l m relative), each as its points.
inline std::vector<std::vector<Pt>> subpaths(const std::string& d) {
    std::vector<std::vector<Pt>> out;
    Pt at{0, 0};
    std::size_t i = 0;
    const auto number = [&]() {
        std::size_t used = 0;
        const double v = std::stod(d.substr(i), &used);
        i += used;
        if (i < d.size() && d[i] == ',') ++i;
        return v;
    };
    while (i < d.size()) {
        const char c = d[i++];
        switch (c) {
            case 'M': at.x = number(); at.y = number(); out.push_back({at}); break;
            case 'm': at.x += number(); at.y += number(); out.push_back({at}); break;
            case 'L': at.x = number(); at.y = number(); out.back().push_back(at); break;
            case 'l': at.x += number(); at.y += number(); out.back().push_back(at); break;
            case 'V': at.y = number(); out.back().push_back(at); break;
            case 'v': at.y += number(); out.back().push_back(at); break;
            case 'H': at.x = number(); out.back().push_back(at); break;
            case 'h': at.x += number(); out.back().push_back(at); break;
            case 'z': case 'Z': break;
            default: throw std::runtime_error(std::string("unexpected path command ") + c);
        }
    }
    return out;
}

inline int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The cells of the statistics table's row for a quantity: count, minimum,
// maximum, mean, standard deviation.
inline std::vector<std::string> stat_row(const std::string& html, const std::string& quantity) {
    std::vector<std::string> cells;
    const std::string table = element(html, "statistics");
    std::size_t at = table.find("<th class=\"q\">" + quantity + "</th>");
    if (at == std::string::npos) return cells;
    const std::size_t end = table.find("</tr>", at);
    const std::string head = "<td class=\"n\">";
    for (at = table.find(head, at); at != std::string::npos && at < end; at = table.find(head, at + 1)) {
        const std::size_t from = at + head.size();
        cells.push_back(table.substr(from, table.find('<', from) - from));
    }
    return cells;
}

}  // namespace report_test
