// One data record of the merge file, built byte by byte at its offsets.
#include "mrgwrite.h"

#include <cerrno>

#include "bigendian.h"

int mrgwrite(RecordFile& mrg, std::int32_t mrec, const mrgcom& m,
             const std::int32_t (&mvalue)[mrg_values]) {
    unsigned char rec[40];
    for (int i = 0; i < 8; ++i) rec[i] = ' ';   // commnt
    put_be32(rec + 8, m.mrgtim);
    put_be16(rec + 12, m.nlatmn);
    put_be16(rec + 14, m.nlatpm);
    put_be16(rec + 16, m.nlonmn);
    put_be16(rec + 18, m.nlonpm);
    for (int k = 0; k < mrg_values; ++k) put_be32(rec + 20 + 4 * k, mvalue[k]);
    if (mrg.put(mrec, rec)) return 0;
    return mrg.error_number() != 0 ? mrg.error_number() : EIO;
}

int mrgflush(RecordFile& mrg) {
    if (mrg.flush()) return 0;
    return mrg.error_number() != 0 ? mrg.error_number() : EIO;
}
