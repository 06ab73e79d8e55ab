// The modification time of a path, not following a symbolic link.
#include "pedigree.h"

#include <sys/stat.h>

bool modtim4(std::string& str, const std::string& fname) {
    struct stat st {};
    if (::lstat(fname.c_str(), &st) != 0) return false;
    utmstr4(str, static_cast<std::int64_t>(st.st_mtime));
    return true;
}
