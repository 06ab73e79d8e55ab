// One data record of the merge file, encoded by the records unit.
#include "mrgwrite.h"

#include <cerrno>

int mrgwrite(RecordFile& mrg, std::int32_t mrec, const mrgcom& m,
             const std::int32_t (&mvalue)[mrg_values]) {
    records::MergeRecord r;
    r.time = m.mrgtim;
    r.pos = {m.nlatmn, m.nlatpm, m.nlonmn, m.nlonpm};
    for (int k = 0; k < mrg_values; ++k) r.mvalue[k] = mvalue[k];
    unsigned char rec[records::merge_reclen];
    records::encode_merge(r, rec);
    // A failed put with no recorded error number still returns nonzero (EIO), because the driver
    // reads 0 as success.
    if (mrg.put(mrec, rec)) return 0;
    return mrg.error_number() != 0 ? mrg.error_number() : EIO;
}

int mrgflush(RecordFile& mrg) {
    // Same rule as mrgwrite: a failed flush never returns 0, even when the file records no error
    // number.
    if (mrg.flush()) return 0;
    return mrg.error_number() != 0 ? mrg.error_number() : EIO;
}
