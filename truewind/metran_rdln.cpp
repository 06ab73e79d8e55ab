// metran_rdln: reads one ARVO transmission line and decodes it into arvo_tran.
// Line: $identifier,date,time,value,code,value,code,...*hh. The date token's
// last two digits are the year (91-99 -> 1991-1999, 00-90 -> 2000-2090), the
// time token is hhmmss; each value/code pair goes to store_data.
#include <cstdlib>

#include "arvo_tran.h"
#include "decimal_value.h"
#include "metran.h"

namespace {

constexpr int line_size = 1000;   // 999 characters and the terminator

// The token as atol reads it; a line too short to carry a date or time
// token reads 0 for it. The usual all-digit token is converted here.
long number_or_zero(const char* token) {
    if (token == nullptr) return 0L;
    long number = 0;
    int digits = 0;
    for (; token[digits] >= '0' && token[digits] <= '9'; ++digits) {
        if (digits == 9) return std::atol(token);
        number = number * 10 + (token[digits] - '0');
    }
    return digits > 0 && token[digits] == '\0' ? number : std::atol(token);
}

} // namespace

int metran_rdln(std::FILE* stream, std::FILE* out) {
    // Cleared before the read, so nothing of the last line survives the end.
    clear_struct();

    char line[line_size];
    if (readline(line, line_size, stream) == 0) return -1;

    // A bad checksum is only reported: the line is decoded all the same.
    const int checksum = test_checksum(line, out);
    if (checksum != 1) std::fprintf(out, "checksum error: %d\n", checksum);

    get_token(line, ',');   // the '$' identifier is never interpreted

    const int date = static_cast<int>(number_or_zero(get_token(nullptr, ',')));
    arvo_tran.date = date;
    arvo_tran.year = date % 100;
    arvo_tran.year += arvo_tran.year > 90 ? 1900 : 2000;
    arvo_tran.date_mid = (date / 100) % 100;
    arvo_tran.date_lead = (date / 10000) % 100;

    const int time = static_cast<int>(number_or_zero(get_token(nullptr, ',')));
    arvo_tran.time = time;
    arvo_tran.second = static_cast<float>(time % 100);
    arvo_tran.minute = (time / 100) % 100;
    arvo_tran.hour = (time / 10000) % 100;

    for (char* token = get_token(nullptr, ','); token != nullptr; token = get_token(nullptr, ',')) {
        if (*token == '\0') continue;   // an empty token is passed over; the next is a value again
        const double value = decimal_value(token);   // as atof reads it
        const char* code_token = get_token(nullptr, ',');
        if (code_token == nullptr) break;   // a value with no code after it is dropped

        // Code in the first two characters, instance digit in the third;
        // anything after that (the checksum suffix) is ignored.
        char code[3] = {'\0', '\0', '\0'};
        char index[2] = {'\0', '\0'};
        code[0] = code_token[0];
        if (code[0] != '\0') code[1] = code_token[1];
        if (code[1] != '\0') index[0] = code_token[2];
        store_data(code, index, value, out);
    }
    return 1;
}
