// Small navigation and merge files for the merge program's tests: navigation
// fixes written through the records unit's encoding, merge files decoded
// through it record by record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "records.h"

struct nav_fix {
    std::int32_t time;
    std::int16_t nlatmn, nlatpm, nlonmn, nlonpm;
    bool header = false;   // a pedigree record ("#" in byte 0)
};

// Minutes counted from the south pole and east of Greenwich, as a fix holds them.
inline nav_fix fix_at(std::int32_t time, std::int32_t latmin, std::int32_t latfrac,
                      std::int32_t lonmin, std::int32_t lonfrac) {
    return {time, static_cast<std::int16_t>(latmin), static_cast<std::int16_t>(latfrac),
            static_cast<std::int16_t>(lonmin), static_cast<std::int16_t>(lonfrac)};
}

inline nav_fix header_record() { return {0, 0, 0, 0, 0, true}; }

inline std::string nav_bytes(const std::vector<nav_fix>& fixes) {
    std::string out;
    for (const auto& f : fixes) {
        unsigned char rec[records::nav_reclen];
        if (f.header) {
            for (auto& c : rec) c = ' ';
            rec[0] = '#';
        } else {
            records::encode_nav({f.time, {f.nlatmn, f.nlatpm, f.nlonmn, f.nlonpm}}, rec);
        }
        out.append(reinterpret_cast<const char*>(rec), sizeof rec);
    }
    return out;
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A decoded data record with its first 8 bytes (blanks when written).
struct merge_record {
    std::string commnt;
    std::int32_t time;
    std::int16_t nlatmn, nlatpm, nlonmn, nlonpm;
    std::int32_t mvalue[records::merge_values];
};

// The pedigree records ("#" first) and the data records of a merge file.
struct merge_file {
    std::vector<std::string> pedigree;
    std::vector<merge_record> data;
    std::size_t trailing_bytes = 0;   // a cut-off last record
    std::int32_t first_data_record = 0;
};

inline merge_file decode_merge(const std::string& bytes) {
    merge_file m;
    constexpr std::size_t len = records::merge_reclen;
    const auto n = bytes.size() / len;
    m.trailing_bytes = bytes.size() % len;
    for (std::size_t i = 0; i < n; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + len * i);
        if (records::is_pedigree(p)) {
            m.pedigree.emplace_back(bytes.substr(len * i, len));
            continue;
        }
        if (m.data.empty()) m.first_data_record = static_cast<std::int32_t>(i + 1);
        const records::MergeRecord d = records::decode_merge(p);
        merge_record r{bytes.substr(len * i, 8), d.time, d.pos.nlatmn, d.pos.nlatpm, d.pos.nlonmn,
                       d.pos.nlonpm, {}};
        for (int k = 0; k < records::merge_values; ++k) r.mvalue[k] = d.mvalue[k];
        m.data.push_back(r);
    }
    return m;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything written to a temporary stream, for routines that print.
class captured_stream {
public:
    captured_stream() : f_(std::tmpfile()) {}
    ~captured_stream() {
        if (f_ != nullptr) std::fclose(f_);
    }
    captured_stream(const captured_stream&) = delete;
    captured_stream& operator=(const captured_stream&) = delete;
    std::FILE* get() const { return f_; }
    std::string text() const {
        std::fflush(f_);
        std::rewind(f_);
        std::string s;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f_)) > 0) s.append(buf, n);
        std::fseek(f_, 0, SEEK_END);
        return s;
    }
private:
    std::FILE* f_;
};

// One value group of a time-series data line.
struct tolts_group {
    int hour, minute, second, value;
    char flag = ' ';
};

// A data line: date yymmdd, type letter, then the groups of 12 columns.
inline std::string tolts_line(const char* yymmdd, const std::vector<tolts_group>& groups,
                              char type = 'x') {
    std::string s = std::string(yymmdd) + type;
    for (const auto& g : groups) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d%02d%02d%5d%c", g.hour, g.minute, g.second, g.value,
                      g.flag);
        s += buf;
    }
    return s + "\n";
}

// The gravity header the gravity filter writes by default.
inline std::string gravity_header() {
    return "### grav.tolts.010101 file produced by pellum\n"
           "# BGM-3 meter serial #228 Scale factor 1.000000 mgal/count\n"
           "# BGM-3 zero meter reading: Begin date: 960907 Begin reading:   8500.00 mgal\n"
           "# BGM-3 zero meter reading:   End date: 961021   End reading:   8500.00 mgal\n"
           "# field formula type: 1967 GRS\n"
           "# data bias: stored values = measured gravity in mgal*10 - 1200000\n";
}
