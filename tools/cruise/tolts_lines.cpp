// Time-series data lines: columns 1-6 the date yymmdd, column 7 a type letter,
// then up to six 12-column groups "hhmmss" + value in 5 columns + a blank flag.
// A line holds the values of one date only (the date of the file's own clock),
// at most six of them; a value of 0 would read as missing, so none is written
// here unless the logger means a dropout.
#include <cassert>

#include "calendar.h"
#include "instruments.h"

namespace cruise {

ToltsLines::ToltsLines(OutFile& out, char type_letter, std::int64_t tz_seconds)
    : out_(out), letter_(type_letter), tz_(tz_seconds) {}

void ToltsLines::add(std::int64_t utc, std::int32_t value) {
    assert(value >= -9999 && value <= 99999);
    const std::int64_t local = utc - tz_;
    const std::int64_t day = (local >= 0 ? local : local - 86399) / 86400;
    if (day != line_day_ || groups_ == 6) {
        end();
        const Civil c = civil_from_unix(local);
        char tag[16];
        std::snprintf(tag, sizeof tag, "%02d%02d%02d%c", c.year % 100, c.month, c.day, letter_);
        line_ = tag;
        line_day_ = day;
    }
    const Civil c = civil_from_unix(local);
    char group[24];
    std::snprintf(group, sizeof group, "%02d%02d%02d%5d ", c.hour, c.minute, c.second,
                  static_cast<int>(value));
    line_ += group;
    ++groups_;
}

void ToltsLines::end() {
    if (!line_.empty()) {
        line_ += '\n';
        out_.write(line_);
    }
    line_.clear();
    groups_ = 0;
}

}  // namespace cruise
