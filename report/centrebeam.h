// marvik's output: EM120 centre-beam records, one a line, "YYYYMMDD
// hhmmss.sss ping" in columns 1-25 and the depth in metres from column 26;
// the records its median filter rejected come back commented out with a
// leading "#". Other lines (headers, comments) are passed over.
#pragma once

#include <string>
#include <string_view>

#include "cruise.h"

namespace mrgreport {

struct CentreBeam {
    std::string name;
    Series kept;             // depths marvik kept, m
    Series rejected;         // depths it commented out as spikes, m
    long long rejected_unreadable = 0;   // commented-out records without a readable depth
};

// Stops on a record line whose time or depth cannot be read.
CentreBeam parse_centrebeam(std::string_view text, const std::string& name);

}  // namespace mrgreport
