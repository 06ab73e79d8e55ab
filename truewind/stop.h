// sorvane's one way out of a failure: stop() prints the message on standard
// error and unwinds to main, which returns the status.
#pragma once

#include <string>

struct Stop {
    int status;   // thrown only by stop(), caught only in main
};

// "sorvane: <message>" on standard error, then the run ends with `status`.
[[noreturn]] void stop(const std::string& message, int status = 1);

// The failure of a write to standard output, with the system's reason.
[[noreturn]] void stop_output(int error);
