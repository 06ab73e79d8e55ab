// One line of a GPS log: the NMEA 0183 sentence on it, checked and decoded.
// A line may carry anything before its first "$" (some loggers put a time
// stamp there); the sentence runs from that "$" to the end of the line. Of the
// sentences only GGA (fix data), RMC (recommended minimum) and ZDA (time and
// date) are decoded, from any two-character talker ($GP, $GN, $GL, $IN, ...).
#pragma once

#include <cstdint>
#include <string_view>

namespace navimport {

enum class Kind : std::uint8_t {
    no_sentence,    // no "$" on the line
    bad_checksum,   // "*" present, but not two hex digits equal to the XOR of the sentence
    other,          // a sentence of another type, or no "ttsss" address
    malformed,      // a GGA, RMC or ZDA whose fields cannot be read
    gga,
    rmc,
    zda,
};

struct Sentence {
    Kind kind = Kind::no_sentence;
    bool checksum = false;       // a checksum was present (and matched)
    bool has_time = false;
    std::int32_t tod_ms = 0;     // UTC time of day, milliseconds (fraction beyond 1 ms dropped)
    bool valid = false;          // GGA quality above 0, RMC status A; ZDA: always
    bool has_position = false;   // lat and lon were read
    double lat = 0.0;            // degrees north
    double lon = 0.0;            // degrees east, -180..180
    bool has_date = false;       // RMC (status A) and ZDA
    int year = 0, month = 0, day = 0;
};

// Decodes one line (without its line end; a trailing carriage return is
// allowed). Never throws; a field it cannot read makes the sentence malformed.
Sentence parse_sentence(std::string_view line);

// RMC years are two digits: 80-99 are 1980-1999, 00-79 are 2000-2079 (no
// GPS receiver reported a date before 1980).
int rmc_century_year(int yy);

}  // namespace navimport
