// Pinned end-to-end cases: one folder per run of a built program, holding its
// command line, input and the output it must give. tests/e2e/README.md
// describes the folder layout and the masking of run-dependent texts.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace e2e {

struct Case {
    std::string name;      // "<program>/<case>", the folder path below the cases root
    std::string dir;       // absolute path of the case folder
    std::string program;   // the first folder level: the program the args are given to
};

// Everything a run leaves behind, already masked and rendered as text.
struct Observed {
    std::string out;
    std::string err;
    std::string status;                        // "0\n", or "signal N\n" / "timeout\n"
    std::map<std::string, std::string> files;  // new or changed files of the working folder
};

// Every case folder below `root` (sorted): <root>/<program>/<case>/ holding `args` or `script`.
std::vector<Case> find_cases(const std::string& root);

// Runs the case in a fresh temporary folder with the programs of `bin_dir`.
Observed run_case(const Case& c, const std::string& bin_dir, const std::string& source_dir);

// What the case folder's expected/ holds (missing streams read as empty).
Observed read_expected(const Case& c);

// Replaces the case's expected/ with `o`.
void write_expected(const Case& c, const Observed& o);

// Masking and rendering, exposed for the runner's own checks.
std::string mask_text(const std::string& text);
std::string render_file(const std::string& bytes);

}  // namespace e2e
