/*
 * Both stops throw Stop with status 1 for main to catch.
 */
#include "stop.h"

void stop(std::string_view line, std::FILE* out) {
    std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
    throw Stop{1};
}

void stop_quietly() {
    throw Stop{1};
}
