// Unix seconds as the pedigree's UTC time text, e.g. 2001/01/01/1200:00.
#include "pedigree.h"

#include "utc.h"

void utmstr4(std::string& str, std::int64_t t) {
    str = records::pedigree_time(t);
}
