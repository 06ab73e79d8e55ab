// underway: the suite's chain on one cruise file. Every stop ends here.
#include <cstdio>
#include <exception>

#include "stop.h"
#include "underway_run.h"

int main(int argc, char** argv) {
    try {
        return underway::run_underway(argc, argv);
    } catch (const underway::Stop& s) {
        std::fprintf(stderr, "underway: %s\n", s.message.c_str());
        return s.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "underway: %s\n", e.what());
        return 1;
    }
}
