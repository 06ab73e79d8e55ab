// Encoding and decoding of navigation and merge records at their byte offsets.
#include "records.h"

#include <cmath>

#include "bigendian.h"

namespace records {

namespace {

// Writes the 20-byte head shared by both record kinds; blanking bytes 0-7 means byte 0 is never
// '#', so is_pedigree never mistakes a data record for a pedigree record.
void put_head(std::int32_t time, const Position& p, unsigned char* rec) {
    for (int i = 0; i < 8; ++i) rec[i] = ' ';
    put_be32(rec + 8, time);
    put_be16(rec + 12, p.nlatmn);
    put_be16(rec + 14, p.nlatpm);
    put_be16(rec + 16, p.nlonmn);
    put_be16(rec + 18, p.nlonpm);
}

Position get_position(const unsigned char* rec) {
    return {get_be16(rec + 12), get_be16(rec + 14), get_be16(rec + 16), get_be16(rec + 18)};
}

// Whole minutes and 0.0001-minute fraction, the fraction rounded and carried.
void split_minutes(double minutes, std::int32_t& whole, std::int32_t& part) {
    // Rounding the whole value to 0.0001-minute units before splitting carries a rounded-up
    // fraction into the minutes: 59.99996 minutes gives 600000 units, so whole 60 and part 0,
    // never part 10000.
    auto units = static_cast<std::int64_t>(std::llround(minutes * 10000.0));
    whole = static_cast<std::int32_t>(units / 10000);
    part = static_cast<std::int32_t>(units % 10000);
}

}  // namespace

// Adds the fraction to the whole minutes and takes off the south-pole offset: nlatmn 5400 and
// nlatpm 0 give 5400 / 60 - 90 = 0 degrees.
double latitude(const Position& p) {
    return (static_cast<double>(p.nlatmn) + static_cast<double>(p.nlatpm) / 10000.0) / 60.0 - 90.0;
}

double longitude(const Position& p) {
    const double lon = (static_cast<double>(p.nlonmn) + static_cast<double>(p.nlonpm) / 10000.0) / 60.0;
    // Minutes east cover 0..360 degrees; anything past 180 is folded west, so 21000 minutes (350
    // degrees) gives -10.
    return lon > 180.0 ? lon - 360.0 : lon;
}

bool valid_position(const Position& p) {
    return p.nlatmn >= 0 && p.nlatmn <= 10800 && p.nlatpm >= 0 && p.nlatpm <= 9999 &&
           !(p.nlatmn == 10800 && p.nlatpm != 0) && p.nlonmn >= 0 && p.nlonmn <= 21599 &&
           p.nlonpm >= 0 && p.nlonpm <= 9999;
}

Position encode_position(double lat, double lon) {
    std::int32_t latmn = 0, latpm = 0, lonmn = 0, lonpm = 0;
    split_minutes((lat + 90.0) * 60.0, latmn, latpm);
    // fmod keeps the sign of lon, so a western longitude such as -10 comes out as -10 and is
    // lifted to 350 by the next line.
    double east = std::fmod(lon, 360.0);
    if (east < 0.0) east += 360.0;
    split_minutes(east * 60.0, lonmn, lonpm);
    // For example, lon -1e-9 gives east 359.999999999, which rounds to 21600 whole minutes and is
    // wrapped to 0.
    if (lonmn >= 21600) lonmn -= 21600;   // 359.99999...° rounded up to a whole turn
    return {static_cast<std::int16_t>(latmn), static_cast<std::int16_t>(latpm),
            static_cast<std::int16_t>(lonmn), static_cast<std::int16_t>(lonpm)};
}

void encode_nav(const NavRecord& r, unsigned char* rec) {
    put_head(r.time, r.pos, rec);
    // Bytes 20 to 37 are unused in a navigation record and are zeroed so the written bytes never
    // depend on what was in the buffer.
    for (std::size_t i = 20; i < nav_reclen; ++i) rec[i] = 0;
}

NavRecord decode_nav(const unsigned char* rec) { return {get_be32(rec + 8), get_position(rec)}; }

void encode_merge(const MergeRecord& r, unsigned char* rec) {
    put_head(r.time, r.pos, rec);
    // The five values sit at bytes 20, 24, 28, 32 and 36, so the last one ends at byte 39, exactly
    // merge_reclen.
    for (int k = 0; k < merge_values; ++k) put_be32(rec + 20 + 4 * k, r.mvalue[k]);
}

MergeRecord decode_merge(const unsigned char* rec) {
    MergeRecord r;
    r.time = get_be32(rec + 8);
    r.pos = get_position(rec);
    for (int k = 0; k < merge_values; ++k) r.mvalue[k] = get_be32(rec + 20 + 4 * k);
    return r;
}

}  // namespace records
