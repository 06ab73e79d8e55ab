// clear_struct: readies arvo_tran for the next line. Only the valid flags and
// the list counts are reset; values, indexes and the header are left as they
// were, so a code missing from a line still shows its last value, not valid.
#include "tran_codes.h"

void clear_struct() {
    for (const tran_code& c : tran_codes) {
        if (c.count == nullptr) {
            c.fields->valid = 0;
            continue;
        }
        *c.count = 0;
        for (int slot = 0; slot < tran_list_slots; ++slot) c.fields[slot].valid = 0;
    }
}
