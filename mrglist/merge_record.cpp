// Decoding of merge records: big-endian integers read byte by byte, the
// position's minute encoding (latitude counted from the south pole), UTC
// calendar fields by the days-from-civil count (Hinnant), and exact decimal
// text of the scaled integer values.
#include "merge_record.h"

#include <cstdio>

namespace {

// The bytes are assembled in file order, so the result does not depend on the host's byte order or
// on alignment; bytes FF FF FF FE read back as -2.
std::int32_t be32(const unsigned char* p) {
    const std::uint32_t u = (static_cast<std::uint32_t>(p[0]) << 24) |
                            (static_cast<std::uint32_t>(p[1]) << 16) |
                            (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
    return static_cast<std::int32_t>(u);
}

// Same as be32 for two bytes; FF FE gives -2.
std::int16_t be16(const unsigned char* p) {
    const auto u = static_cast<std::uint16_t>((p[0] << 8) | p[1]);
    return static_cast<std::int16_t>(u);
}

}  // namespace

// Time is at offset 8, the four 16-bit position fields at 12 to 19, and the five 32-bit values at
// 20 to 39; bytes 0 to 7 are not read.
MergeRecord decode_record(const unsigned char* rec) {
    MergeRecord r{};
    r.time = be32(rec + 8);
    r.nlatmn = be16(rec + 12);
    r.nlatpm = be16(rec + 14);
    r.nlonmn = be16(rec + 16);
    r.nlonpm = be16(rec + 18);
    for (int i = 0; i < 5; ++i) r.mvalue[i] = be32(rec + 20 + 4 * i);
    return r;
}

// Whole minutes plus ten-thousandths of a minute, turned into degrees, counted from the south
// pole: 7200 minutes is 120 degrees, which gives 30 degrees north.
double latitude(const MergeRecord& r) {
    return (static_cast<double>(r.nlatmn) + static_cast<double>(r.nlatpm) / 10000.0) / 60.0 - 90.0;
}

// Longitudes are stored from 0 to 360 degrees; above 180 they become negative, so 21000 minutes
// (350 degrees) gives -10, and exactly 180 stays 180.
double longitude(const MergeRecord& r) {
    const double lon =
        (static_cast<double>(r.nlonmn) + static_cast<double>(r.nlonpm) / 10000.0) / 60.0;
    return lon > 180.0 ? lon - 360.0 : lon;
}

// Division truncates toward zero, so a negative remainder is moved into the previous day: t = -1
// gives day -1 and 86399 seconds, which prints as 1969-12-31T23:59:59Z.
std::string iso_time(std::int32_t t) {
    std::int64_t days = t / 86400;
    std::int64_t secs = t % 86400;
    if (secs < 0) {
        secs += 86400;
        days -= 1;
    }
    // Days are shifted so that they count from 0000-03-01, which puts the leap day at the end of
    // each year; an era is 400 years (146097 days), and the offset makes the division round down
    // for days before that origin.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March, so January and February (mp 10 and 11) belong to the following
    // civil year.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(secs / 3600),
                  static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
    return text;
}

// Works like the lister's scaled(): sign, then quotient, then a zero-padded remainder; scaled(5,
// 3) gives "0.005".
std::string scaled(std::int64_t units, int decimals) {
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const std::uint64_t a = units < 0 ? static_cast<std::uint64_t>(-units) : static_cast<std::uint64_t>(units);
    char text[48];
    if (decimals == 0) {
        std::snprintf(text, sizeof text, "%s%llu", units < 0 ? "-" : "",
                      static_cast<unsigned long long>(a));
    } else {
        std::snprintf(text, sizeof text, "%s%llu.%0*llu", units < 0 ? "-" : "",
                      static_cast<unsigned long long>(a / static_cast<std::uint64_t>(scale)), decimals,
                      static_cast<unsigned long long>(a % static_cast<std::uint64_t>(scale)));
    }
    return text;
}

// The key ends just after a colon found in the first 8 bytes. Without one, it ends at the first
// space, and a record with no space is all key with empty text.
PedigreePiece split_pedigree(const unsigned char* rec) {
    const std::string_view all(reinterpret_cast<const char*>(rec), merge_reclen);
    // Keys are short ("##FT:", "##IN1:", "##*end"): look for the colon among
    // the first 8 bytes only, so that a colon in the text is never taken for it.
    std::size_t end = all.substr(0, 8).find(':');
    if (end != std::string_view::npos) {
        ++end;
    } else {
        end = all.find(' ');
        if (end == std::string_view::npos) end = all.size();
    }
    return {all.substr(0, end), all.substr(end)};
}
