// One 40-byte record of a merge file, decoded. Integers are big-endian, two's
// complement; byte 0 "#" marks a pedigree record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t merge_reclen = 40;
inline constexpr std::int32_t merge_missing = -999999;

struct MergeRecord {
    std::int32_t time;                              // Unix seconds
    std::int16_t nlatmn, nlatpm, nlonmn, nlonpm;   // position, minutes and 0.0001 minutes
    std::int32_t mvalue[5];   // depth 0.075 m, field 0.1 nT, anomaly 0.1 nT, gravity mGal,
                              // free-air anomaly 0.01 mGal; merge_missing when absent
};

inline bool is_pedigree(const unsigned char* rec) { return rec[0] == '#'; }

MergeRecord decode_record(const unsigned char* rec);

// Latitude in degrees north, longitude in degrees east (-180..180).
double latitude(const MergeRecord& r);
double longitude(const MergeRecord& r);

// UTC time as "YYYY-MM-DDThh:mm:ssZ".
std::string iso_time(std::int32_t t);

// A value kept in integer units of 10^-decimals (depth is in 0.075 m and is
// passed here in millimetres), as exact decimal text; "NaN" when missing.
std::string scaled(std::int64_t units, int decimals);

// A pedigree record split into its key (up to and including the first ":", or
// up to the first blank for keys without one) and its text.
struct PedigreePiece {
    std::string_view key;
    std::string_view text;
};
PedigreePiece split_pedigree(const unsigned char* rec);
