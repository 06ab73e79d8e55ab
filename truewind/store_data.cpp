// store_data: files one value of a transmission line under its code in
// arvo_tran. A single code keeps the last value of the line; a list code
// fills its slots in order of arrival, the instance digit only recorded.
// Codes are two upper-case letters, compared exactly: the table entry is
// found through a 26 x 26 index instead of comparing with each code in turn.
#include <cstdlib>

#include "tran_codes.h"

namespace {

constexpr int letters = 26;

struct code_index {
    signed char entry[letters][letters];   // position in tran_codes, or -1
    code_index() {
        for (auto& row : entry)
            for (auto& e : row) e = -1;
        for (int i = 0; i < tran_code_count; ++i)
            entry[tran_codes[i].name[0] - 'A'][tran_codes[i].name[1] - 'A'] =
                static_cast<signed char>(i);
    }
};

bool upper_letter(char c) { return c >= 'A' && c <= 'Z'; }

// The instance digit as atol reads it; the usual single digit without a call.
int index_value(const char* index) {
    if (index[0] >= '0' && index[0] <= '9' && index[1] == '\0') return index[0] - '0';
    return static_cast<int>(std::atol(index));
}

} // namespace

const tran_code* find_tran_code(const char* code) {
    static const code_index index;
    if (!upper_letter(code[0]) || !upper_letter(code[1]) || code[2] != '\0') return nullptr;
    const int i = index.entry[code[0] - 'A'][code[1] - 'A'];
    return i < 0 ? nullptr : &tran_codes[i];
}

void store_data(const char* code, const char* index, double value, std::FILE* out) {
    const tran_code* c = find_tran_code(code);
    if (c == nullptr) {
        std::fputs("unreconized type\n", out);   // the system's own spelling
        return;
    }
    tran_field* field = c->fields;
    if (c->count != nullptr) {
        // A list has four slots; a fifth occurrence in one line is dropped.
        if (*c->count >= tran_list_slots) return;
        field = &c->fields[*c->count];
        ++*c->count;
    }
    field->value = value;
    field->index = index_value(index);
    field->valid = 1;
}
