// The one way underway ends a run early: stop() throws, main catches and
// prints. Nothing else chooses the exit status of a failed run.
#pragma once

#include <string>

namespace underway {

struct Stop {
    std::string message;   // printed on standard error after "underway: "
    int status;
};

[[noreturn]] void stop(const std::string& message, int status = 1);

}  // namespace underway
