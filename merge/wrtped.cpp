// One pedigree line cut into fixed-length records, each led by the key.
#include "pedigree.h"

#include "pedigree_record.h"

bool wrtped(RecordFile& iunit, std::string_view key, std::string_view text, std::int32_t irecl,
            std::int32_t& irec) {
    if (irecl <= 0 || irecl > 120) return false;
    const auto reclen = static_cast<std::size_t>(irecl);
    const std::string recs = records::pedigree_line(key, text, reclen);
    if (recs.empty()) return false;   // the key leaves no room for text
    for (std::size_t at = 0; at < recs.size(); at += reclen) {
        if (!iunit.write(irec, reinterpret_cast<const unsigned char*>(recs.data() + at))) return false;
        irec += 1;
    }
    return true;
}
