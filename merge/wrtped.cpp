// One pedigree line cut into fixed-length records, each led by the key.
#include "pedigree.h"

#include <cstring>
#include <vector>

namespace {
std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
} // namespace

bool wrtped(RecordFile& iunit, std::string_view key, std::string_view text, std::int32_t irecl,
            std::int32_t& irec) {
    if (irecl <= 0 || irecl > 120) return false;
    const std::string_view k = trim_right(key);
    const std::string_view t = trim_right(text);
    const auto ncflg = static_cast<std::int32_t>(k.size());
    const auto ncstr = static_cast<std::int32_t>(t.size());
    const std::int32_t ncwrt = irecl - ncflg;   // text characters per record
    if (ncwrt <= 0) return false;
    std::vector<unsigned char> rec(static_cast<std::size_t>(irecl), ' ');
    std::memcpy(rec.data(), k.data(), k.size());
    std::int32_t ifr = 1;
    std::int32_t il = ncwrt;
    while (il < ncstr) {
        std::memcpy(rec.data() + ncflg, t.data() + (ifr - 1), static_cast<std::size_t>(ncwrt));
        if (!iunit.write(irec, rec.data())) return false;
        irec += 1;
        ifr += ncwrt;
        il += ncwrt;
    }
    std::fill(rec.begin() + ncflg, rec.end(), static_cast<unsigned char>(' '));
    if (ncstr >= ifr)
        std::memcpy(rec.data() + ncflg, t.data() + (ifr - 1), static_cast<std::size_t>(ncstr - ifr + 1));
    if (!iunit.write(irec, rec.data())) return false;
    irec += 1;
    return true;
}
