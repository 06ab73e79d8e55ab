// The merge file's data record: 40 bytes, big-endian. Bytes 0-7 blanks, 8-11
// time, 12-19 the position (nlatmn, nlatpm, nlonmn, nlonpm, int16), 20-39 the
// five values: depth (0.075 m), total field and anomaly (0.1 nT), total
// gravity (mGal), free-air anomaly (0.01 mGal); -999999 where missing.
#pragma once

#include <cstdint>

#include "mrgcom.h"
#include "recfile.h"

inline constexpr std::int32_t mrg_values = 5;

// Builds the record for the time and position in `m` and hands it to the
// merge file as record `mrec`. 0 on success, otherwise the system's error
// number of a failed write (which may belong to an earlier, gathered record:
// mrg.failed_record() names the first one lost).
int mrgwrite(RecordFile& mrg, std::int32_t mrec, const mrgcom& m,
             const std::int32_t (&mvalue)[mrg_values]);

// Writes every gathered record; as mrgwrite for the result.
int mrgflush(RecordFile& mrg);
