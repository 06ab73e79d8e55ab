// What the report draws, read from a merge file: the pedigree, the track (time
// and position of every data record) and one series per merge value, holding
// only the values that are present, in physical units (depth m, fields nT,
// gravity and free-air anomaly mGal).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pedigree_record.h"
#include "records.h"

namespace mrgreport {

// Times in Unix seconds; t and v of equal length.
struct Series {
    std::vector<double> t, v;
    std::size_t size() const { return t.size(); }
    bool empty() const { return t.empty(); }
};

struct Cruise {
    std::string name;                               // the merge file as named on the command line
    std::vector<records::PedigreeLine> pedigree;
    std::vector<double> t, lat, lon;                // every data record; lon -180..180
    std::array<Series, records::merge_values> values;
    long long backwards = 0;                        // records earlier than the record before
    std::size_t records() const { return t.size(); }
};

// The whole content of a file that must be a regular file; stops naming the
// file and the reason when it cannot be read.
std::string read_input(const std::string& path, std::string_view what);

// Decodes the bytes of a merge file named `name`; stops when they are no merge
// file (empty, a length that is no multiple of 40, no pedigree first, a
// pedigree record among the data, a pedigree giving another record length, a
// position out of range).
Cruise decode_cruise(std::string_view bytes, const std::string& name);

}  // namespace mrgreport
