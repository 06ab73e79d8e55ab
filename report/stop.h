// The one way mrgreport ends a run that cannot go on: stop() writes
// "mrgreport: <message>" to standard error and throws; only main catches, so
// every file the run owns is closed (and a half-written page removed) by its
// destructor on the way out.
#pragma once

#include <string_view>

namespace mrgreport {

struct Stop {
    int status;
};

// Status 1: bad input or a failed read or write; 2: a usage error.
[[noreturn]] void stop(std::string_view message, int status = 1);

}  // namespace mrgreport
