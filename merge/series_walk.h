// The walk through a series file that the three readers share; they differ
// in their texts, in whether time-zone lines count and a bad line is echoed,
// in the magnetics date lines and in what they make of the value handed over.
#pragma once

#include <cstdint>

#include "mrgcom.h"
#include "series.h"

struct series_kind {
    const char* label;        // time-order warning label, 4 characters
    const char* tz_text;      // start of the line that shows a time-zone line's hours;
                              // null: a time-zone line is an ordinary comment
    const char* read_error;   // the stop message of an unreadable line
    bool echo;                // whether that message is followed by the line itself
    void (*new_date)(mrgcom&, series_file&);   // called after a new date is converted; may be null
};

// The next non-missing value group of the file and its time; false at the end
// of the file.
bool series_next(mrgcom& m, series_file& s, const series_kind& k, std::int32_t& time,
                 tolts::value_group& group);
