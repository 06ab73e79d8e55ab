// UTC calendar fields of Unix seconds and back: the suite's one calendar
// breakdown, from records/ (whose tests pin it against hand-worked dates).
#pragma once

#include <cstdint>

#include "utc.h"

namespace cruise {

using Civil = records::UtcTime;

inline Civil civil_from_unix(std::int64_t t) { return records::utc_fields(t); }
inline std::int64_t unix_from_civil(const Civil& c) { return records::unix_seconds(c); }
using records::valid_date;

}  // namespace cruise
