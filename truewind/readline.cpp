// readline: one line of a transmission stream into a caller's buffer. The
// newline is counted in the result but not stored, so an empty line (1) can
// be told from the end of input (0).
#include "metran.h"

int readline(char* buffer, int size, std::FILE* stream) {
    // A buffer without room for the terminator is never written.
    if (stream == nullptr || size <= 0) return 0;
    int count = 0;
    bool newline = false;
    for (;;) {
        --size;
        if (size <= 0) break;
        const int c = getc_unlocked(stream);   // single-threaded: no locking per character
        if (c == EOF) break;
        if (c == '\n') {
            newline = true;
            break;
        }
        buffer[count] = static_cast<char>(c);
        ++count;
    }
    buffer[count] = '\0';
    return newline ? count + 1 : count;
}
