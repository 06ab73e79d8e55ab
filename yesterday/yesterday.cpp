// yesterday: prints the date of the day before a date written as a compact
// token of year, three-letter month name and day. `--help` and `--version`,
// alone on the command line, are answered on standard output with status 0.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "previous_day.h"

namespace {

struct Stop {
    int status;
};

// The one way out for every failure: the message on standard error, status 100.
[[noreturn]] void stop(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    throw Stop{100};
}

void flush_output() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        stop(std::string("yesterday: cannot write output: ") + std::strerror(errno));
}

int run(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs("Usage: yesterday <yyyymmmdd>\n"
                   "Prints the date of the day before, in the form it was given: 1999jan03\n"
                   "prints 1999jan02, and the two-digit form 99jan03 prints 99jan02.\n"
                   "See yesterday(1).\n",
                   stdout);
        flush_output();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("yesterday (underway) %s\n", UNDERWAY_VERSION);
        flush_output();
        return 0;
    }
    if (argc != 2) {
        std::fputs("Usage: yesterday 99jan03\n", stdout);
        flush_output();
        return 100;
    }
    const PreviousDay answer = previous_day(argv[1]);
    if (!answer.ok) stop("yesterday: unknown month: " + answer.month_text);
    std::printf("%s\n", answer.date.c_str());
    flush_output();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Stop& s) {
        return s.status;
    }
}
