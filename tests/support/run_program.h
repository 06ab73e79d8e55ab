// Runs a built program as a child process, the way a shell script would, and
// collects what it printed and how it ended. Every end-to-end test goes
// through this one helper.
#pragma once

#include <map>
#include <string>
#include <vector>

struct RunOptions {
    std::vector<std::string> args;            // argv[1..]; argv[0] is the program path
    std::string stdin_text;                   // fed to standard input, then closed
    std::map<std::string, std::string> env;   // added to (or replacing) the test's own environment
    std::vector<std::string> unset_env;       // removed from the environment
    std::string cwd;                          // working directory; empty = the test's own
    std::string argv0;                        // argv[0] if not the path itself
    std::string stdin_path;                   // read standard input from this file instead
    std::string stdout_path;                  // send standard output to this file (e.g. /dev/full)
    int timeout_seconds = 120;                // the child is killed after this long
};

struct RunResult {
    std::string out;     // standard output
    std::string err;     // standard error
    int status = -1;     // exit status 0..255, or -1 if it did not exit normally
    int signal = 0;      // the signal that ended it, if any
    bool timed_out = false;
};

RunResult run_program(const std::string& path, const RunOptions& options = {});

// A fresh empty directory under the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `content` to a file in the directory and returns its path.
    std::string write(const std::string& name, const std::string& content) const;
private:
    std::string path_;
};

std::string read_file(const std::string& path);
