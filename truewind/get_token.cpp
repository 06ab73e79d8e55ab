// get_token: splits a line at one separator character, in place. The
// separator ending the current token is overwritten by a terminator and put
// back on the next call, so the string is whole again once the scan is over.
#include "metran.h"

namespace {

char* token_start = nullptr;      // start of the current token
char* separator_at = nullptr;     // the separator that ends it, or null
char separator_was = '\0';        // what stood there before the terminator
bool at_end = false;              // the last token has been returned

char* find_separator(char* from, char separator) {
    while (*from != '\0' && *from != separator) ++from;
    return *from == '\0' ? nullptr : from;
}

char* cut(char separator) {
    separator_at = find_separator(token_start, separator);
    if (separator_at == nullptr) {
        at_end = true;
        return token_start;
    }
    separator_was = *separator_at;
    *separator_at = '\0';
    return token_start;
}

} // namespace

char* get_token(char* string, char separator) {
    if (string != nullptr) {
        at_end = false;
        token_start = string;
        return cut(separator);
    }
    // Nothing is scanned before the first string is given.
    if (at_end || separator_at == nullptr) return nullptr;
    *separator_at = separator_was;
    token_start = separator_at + 1;
    return cut(separator);
}
