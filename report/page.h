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

// Navigation gaps and pedigree lines listed in the page at most (a tenth as
// many comment lines in the pedigree table); the rest are counted, so that no
// file makes the page large.
inline constexpr std::size_t gaps_listed = 200;
inline constexpr std::size_t pedigree_shown = 500;

std::string render_page(const Report& r);

}  // namespace mrgreport
