// Writes the expected/ folder of pinned end-to-end cases from what the built
// programs print now. Run it only through tests/e2e/regenerate.sh, on purpose,
// and read the differences before committing them.
#include <cstdio>
#include <exception>
#include <string>

#include "case_runner.h"

int main(int argc, char** argv) {
    try {
        int written = 0;
        for (const auto& c : e2e::find_cases(TESTS_SOURCE_DIR)) {
            bool wanted = argc < 2;
            for (int i = 1; i < argc; ++i)
                if (c.name == argv[i] || c.name.rfind(std::string(argv[i]) + "/", 0) == 0) wanted = true;
            if (!wanted) continue;
            e2e::write_expected(c, e2e::run_case(c, E2E_BIN_DIR, UNDERWAY_SOURCE_DIR));
            std::printf("%s\n", c.name.c_str());
            ++written;
        }
        std::printf("%d case(s) written\n", written);
        return written > 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "e2e_regenerate: %s\n", e.what());
        return 1;
    }
}
