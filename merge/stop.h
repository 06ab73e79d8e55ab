// The one way the merge program ends early: stop() writes its line and
// unwinds to main, which returns the status. Unwinding closes and flushes
// every file owned on the stack; destructors never print.
#pragma once

#include <cstdio>
#include <string_view>

struct Stop {
    int status;
};

// Writes `line` and a newline to `out` (standard output unless said), then ends the run with status 1.
[[noreturn]] void stop(std::string_view line, std::FILE* out = stdout);

// Ends the run with status 1 and no message of its own (the caller has printed it).
[[noreturn]] void stop_quietly();
