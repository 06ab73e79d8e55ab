// The suite's fixed-record binary files: the navigation file (38-byte records)
// and the merge file (40-byte records). Both are big-endian, records numbered
// from 1, and open with pedigree records ("#" in byte 0) that readers skip.
// The first 20 bytes of a data record are laid out alike in both files:
//   0-7   8 blanks
//   8-11  time, Unix seconds (int32)
//   12-13 nlatmn  latitude in whole minutes from the south pole, (lat + 90) * 60
//   14-15 nlatpm  fraction of that minute, 0.0001 minute
//   16-17 nlonmn  longitude in whole minutes east of Greenwich, 0..21599
//   18-19 nlonpm  fraction of that minute, 0.0001 minute
// A navigation record carries 18 unused bytes after them (zero when written
// here); a merge record carries five int32 values:
//   20-23 depth, 0.075 m        24-27 total field, 0.1 nT
//   28-31 anomaly, 0.1 nT       32-35 total gravity, mGal
//   36-39 free-air anomaly, 0.01 mGal      -- each `missing` when absent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace records {

inline constexpr std::size_t nav_reclen = 38;
inline constexpr std::size_t merge_reclen = 40;

// A merge value that is absent.
inline constexpr std::int32_t missing = -999999;

// 2037-01-01 00:00:00 UTC: the merge program's default end time and the time
// of a series that has no value left.
inline constexpr std::int32_t end_of_time = 2114380800;

// The merge record's values, in record order.
enum merge_value : int { depth = 0, total_field = 1, anomaly = 2, gravity = 3, free_air = 4 };
inline constexpr int merge_values = 5;

// Units of the merge values, in record order: depth 0.075 m, the fields
// 0.1 nT, total gravity 1 mGal, the free-air anomaly 0.01 mGal.
inline constexpr std::array<double, merge_values> merge_unit = {0.075, 0.1, 0.1, 1.0, 0.01};

struct Position {
    std::int16_t nlatmn = 0, nlatpm = 0, nlonmn = 0, nlonpm = 0;
};

// Latitude in degrees north; longitude in degrees east, -180..180.
double latitude(const Position& p);
double longitude(const Position& p);

// Whether the four fields encode a position on the globe: latitude minutes
// 0..10800 (10800 only with no fraction), longitude minutes 0..21599, each
// fraction 0..9999. A reader meets anything else only in a damaged file.
bool valid_position(const Position& p);

// The encoding of a position given in degrees (longitude in any turn), each
// minute's fraction rounded to the nearest 0.0001 minute.
Position encode_position(double lat, double lon);

struct NavRecord {
    std::int32_t time = 0;
    Position pos;
};

struct MergeRecord {
    std::int32_t time = 0;
    Position pos;
    std::int32_t mvalue[merge_values] = {missing, missing, missing, missing, missing};
};

inline bool is_pedigree(const unsigned char* rec) { return rec[0] == '#'; }

// rec must hold nav_reclen / merge_reclen bytes.
void encode_nav(const NavRecord& r, unsigned char* rec);
NavRecord decode_nav(const unsigned char* rec);
void encode_merge(const MergeRecord& r, unsigned char* rec);
MergeRecord decode_merge(const unsigned char* rec);

}  // namespace records
