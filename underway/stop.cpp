// stop(): unwinds to main with the message, so that every file object on the
// way is closed by its destructor.
#include "stop.h"

namespace underway {

void stop(const std::string& message, int status) {
    throw Stop{message, status};
}

}  // namespace underway
