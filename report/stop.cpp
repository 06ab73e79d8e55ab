// The stop message and its exception.
#include "stop.h"

#include <cstdio>

namespace mrgreport {

void stop(std::string_view message, int status) {
    std::fprintf(stderr, "mrgreport: %.*s\n", static_cast<int>(message.size()), message.data());
    throw Stop{status};
}

}  // namespace mrgreport
