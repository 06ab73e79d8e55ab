// The programs under these harnesses print a great deal; runs are quiet by
// default. The flag goes first on libFuzzer's command line, so one given
// later (-close_fd_mask=0, to see the output while reproducing) wins.
#pragma once

#include <vector>

inline void quiet_by_default(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char quiet[] = "-close_fd_mask=3";
    args.push_back((*argv)[0]);
    args.push_back(quiet);
    for (int i = 1; i < *argc; ++i) args.push_back((*argv)[i]);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}
