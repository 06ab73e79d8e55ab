// Writes the smoothed navigation file: direct-access records of 38 bytes,
// big-endian. First the file's pedigree, each line cut into records that start
// with its key ("#" in byte 0), the last one blank-filled; then one record per
// fix: 8 blanks, the time (int32, Unix seconds), latitude as whole minutes from
// the south pole and 0.0001-minute fraction, longitude as whole minutes east
// (0..21599) and fraction (int16 each), and 18 unused zero bytes.
// Pedigree times are fixed by the cruise, not by the clock, so that the same
// seed and length give the same bytes.
#include <cmath>

#include "calendar.h"
#include "instruments.h"

namespace cruise {

namespace {

constexpr std::size_t navrec = 38;

std::string pedigree_time(std::int64_t t) {
    const Civil c = civil_from_unix(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d/%02d%02d:%02d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return text;
}

// Whole minutes and 0.0001-minute fraction of `minutes`, truncated.
void split_minutes(double minutes, std::int16_t& whole, std::int16_t& part) {
    const double w = std::floor(minutes);
    auto p = static_cast<std::int32_t>((minutes - w) * 10000.0);
    if (p > 9999) p = 9999;
    whole = static_cast<std::int16_t>(w);
    part = static_cast<std::int16_t>(p);
}

}  // namespace

NavWriter::NavWriter(const std::string& path, const std::string& name, const Cruise& cruise)
    : out_(path), cruise_(cruise) {
    pedigree_line("##FT:", "  38 smoothed navigation by gencruise");
    pedigree_line("##FN:", name);
    pedigree_line("##FD:", pedigree_time(cruise.end + 3600));
    pedigree_line("##PN:", "gencruise");
    pedigree_line("##PD:", pedigree_time(cruise.begin - 86400));
    pedigree_line("##HU:", "sample cruise");
    pedigree_line("##CD:", "/cruise/navigation");
    pedigree_line("##CM:", "synthetic cruise made by: " + cruise.command);
    pedigree_line("##CM:", "a fix every 60 s, positions smoothed");
    pedigree_line("##*end", " FILE PEDIGREE ******");
}

void NavWriter::pedigree_line(std::string_view key, std::string_view text) {
    const std::size_t per_record = navrec - key.size();
    std::size_t from = 0;
    do {
        std::string rec(key);
        rec += text.substr(from, per_record);
        rec.resize(navrec, ' ');
        out_.write(rec);
        from += per_record;
    } while (from < text.size());
}

void NavWriter::at(std::int64_t t, const ShipState& s) {
    if (t < cruise_.begin || t > cruise_.end || (t - cruise_.begin) % 60 != 0) return;
    unsigned char rec[navrec] = {};
    for (int i = 0; i < 8; ++i) rec[i] = ' ';
    put_be32(rec + 8, static_cast<std::int32_t>(t));
    std::int16_t whole, part;
    split_minutes((s.lat + 90.0) * 60.0, whole, part);
    put_be16(rec + 12, whole);
    put_be16(rec + 14, part);
    double lon_minutes = (s.lon < 0.0 ? s.lon + 360.0 : s.lon) * 60.0;
    if (lon_minutes >= 21600.0) lon_minutes -= 21600.0;
    split_minutes(lon_minutes, whole, part);
    put_be16(rec + 16, whole);
    put_be16(rec + 18, part);
    out_.write(rec, navrec);
}

}  // namespace cruise
