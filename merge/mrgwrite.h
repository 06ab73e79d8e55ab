// The merge file's data records, laid out as records.h describes: the time
// and position of the record being built and its five values (depth, total
// field, anomaly, total gravity, free-air anomaly), missing_value where absent.
#pragma once

#include <cstdint>

#include "mrgcom.h"
#include "recfile.h"
#include "records.h"

inline constexpr std::int32_t mrg_values = records::merge_values;

// Builds the record for the time and position in `m` and hands it to the
// merge file as record `mrec`. 0 on success, otherwise the system's error
// number of a failed write (which may belong to an earlier, gathered record:
// mrg.failed_record() names the first one lost).
int mrgwrite(RecordFile& mrg, std::int32_t mrec, const mrgcom& m,
             const std::int32_t (&mvalue)[mrg_values]);

// Writes every gathered record; as mrgwrite for the result.
int mrgflush(RecordFile& mrg);
