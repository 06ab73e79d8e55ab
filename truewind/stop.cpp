// stop: the message of a failed run on standard error; main turns the thrown
// Stop into the exit status, after every stream owned on the stack is closed.
#include "stop.h"

#include <cstdio>
#include <cstring>

void stop(const std::string& message, int status) {
    std::fprintf(stderr, "sorvane: %s\n", message.c_str());
    throw Stop{status};
}

void stop_output(int error) {
    stop(std::string("cannot write output: ") + std::strerror(error));
}
