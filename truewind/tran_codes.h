// The code table of the transmission record: each of the 47 codes as it
// appears in a line, and where it is filed in arvo_tran. Shared by the store
// and the clearing, so that both walk the same members.
#pragma once

#include "arvo_tran.h"

struct tran_code {
    char name[3];        // upper case, as in a transmission line
    tran_field* fields;  // the single field, or the first of the list's slots
    int* count;          // the list's count; null for a single code
};

constexpr int tran_code_count = 47;
extern const tran_code tran_codes[tran_code_count];

// The table entry of an exactly two-letter code, compared case-sensitively,
// or null. A shorter code is never read past its terminator.
const tran_code* find_tran_code(const char* code);
