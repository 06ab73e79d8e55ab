// Pieces the fuzz harnesses share.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The programs under these harnesses print a great deal; runs are quiet by
// default. The flag goes first on libFuzzer's command line, so one given
// later (-close_fd_mask=0, to see the output while reproducing) wins.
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

// Command-line words from fuzzer bytes: a NUL ends a word, as between the
// arguments a shell passes. n bytes give at least one (possibly empty) word.
inline std::vector<std::string> split_at_nul(const char* bytes, std::size_t n) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += bytes[i];
        }
    }
    words.push_back(word);
    return words;
}
