// The walk through a depth or magnetics file that the two readers share; they
// differ in their texts, in the magnetics date lines and in the value they hand over.
#pragma once

#include <cstdint>

#include "mrgcom.h"
#include "series.h"

struct depmag_kind {
    const char* label;        // time-order warning label, 4 characters
    const char* tz_text;      // start of the line that shows a time-zone line's hours
    const char* read_error;   // the stop message of an unreadable line
    void (*new_date)(mrgcom&, series_file&);   // called after a new date is converted; may be null
};

// The next non-missing value of the file and its time; false at the end of the file.
bool depmag_next(mrgcom& m, series_file& s, const depmag_kind& k, std::int32_t& time,
                 std::int32_t& value);
