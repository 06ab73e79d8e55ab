// The report page: one self-contained HTML file (inline CSS and SVG, no
// script, nothing fetched), from a merge file and the optional panels.
#pragma once

#include <optional>
#include <string>

#include "centrebeam.h"
#include "cruise.h"
#include "tolvard_log.h"
#include "wind_table.h"

namespace mrgreport {

struct Report {
    std::string title;
    Cruise cruise;
    std::optional<CleaningStats> cleaning;
    std::optional<WindTable> wind;
    std::optional<CentreBeam> centrebeam;
};

// Navigation gaps listed in the page at most; the rest are counted.
inline constexpr std::size_t gaps_listed = 200;

std::string render_page(const Report& r);

}  // namespace mrgreport
