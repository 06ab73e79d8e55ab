// links: mgd77
// The MGD77 readers and the merge-file exporter on any bytes. The first byte
// picks the path: an MGD77T or fixed-column cruise file for the importer
// (optionally with a header file, split off at the first NUL), or a merge file
// for the exporter. Every run ends in a result or a Stop, and what a result
// holds must be whole: navigation records of 38 bytes, series lines of at
// most 79 characters, export rows of 26 columns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mgd77.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void check_series(const mgd77::SeriesText& s, long long values) {
    if (s.body.empty()) {
        check(values == 0);
        return;
    }
    // Data lines: a 7-column tag, then 12 columns per value; the end marker last.
    std::size_t from = 0;
    long long groups = 0;
    while (from < s.body.size()) {
        const std::size_t nl = s.body.find('\n', from);
        check(nl != std::string::npos);
        check(nl - from <= 79);
        if (s.body[from] != '#') {
            check(nl - from > 7 && (nl - from - 7) % 12 == 0);
            groups += static_cast<long long>((nl - from - 7) / 12);
        }
        from = nl + 1;
    }
    check(groups == values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if (data[0] % 2 == 0) {
            std::string_view file = all, header;
            std::string header_name;
            if (data[0] % 4 == 2) {
                const std::size_t nul = all.find('\0');
                if (nul != std::string_view::npos) {
                    file = all.substr(0, nul);
                    header = all.substr(nul + 1);
                    header_name = "fuzz.h77t";
                }
            }
            const mgd77::ImportResult r =
                mgd77::import_cruise(file, "fuzz.m77t", header, header_name, "fuzz", 0, 0);
            check(r.nav_head.size() % 38 == 0);
            check(r.nav_body.size() == static_cast<std::size_t>(r.counts.fixes) * 38);
            const mgd77::ImportCounts& c = r.counts;
            check(c.fixes + c.no_time + c.no_position + c.out_of_era + c.backwards + c.duplicate == c.rows);
            check_series(r.depth, c.depth);
            check_series(r.total, c.total);
            check_series(r.gravity, c.gravity);
        } else {
            const mgd77::MergeExport m = mgd77::export_rows(all, "fuzz.mrg", "FUZZ");
            std::vector<std::string_view> fields;
            std::size_t from = 0;
            long long rows = 0;
            while (from < m.rows.size()) {
                const std::size_t nl = m.rows.find('\n', from);
                check(nl != std::string::npos);
                mgd77::split_tabs(std::string_view(m.rows).substr(from, nl - from), fields);
                check(fields.size() == mgd77::data_columns);
                // What the exporter writes, the importer reads.
                mgd77::Point p;
                mgd77::RowError e;
                check(mgd77::parse_t_row(fields, p, e));
                ++rows;
                from = nl + 1;
            }
            check(rows == m.records);
            mgd77::header_text(m, "FUZZ", "fuzz.mrg", "fuzz", 0);
        }
    } catch (const mgd77::Stop&) {
    }
    return 0;
}
