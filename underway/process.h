// Running the suite's programs: fork/exec through posix_spawn, with standard
// input, output and error on files and an optional working folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace underway {

struct Command {
    std::vector<std::string> argv;             // argv[0] is the program's path
    std::string stdin_path = "/dev/null";
    std::string stdout_path;                   // created or truncated
    std::string stderr_path;                   // empty: the same file as standard output
    std::string cwd;                           // empty: underway's own
    std::vector<std::string> env;              // "NAME=value" added to underway's environment
};

// Starts the command; stops when it cannot be started (a missing program is
// found before, by the caller).
pid_t start_command(const Command& c);

// Waits for one child; returns its exit status, or 128 + signal when a signal
// ended it.
int wait_command(pid_t pid);

// A child started on its own that run_commands reaped while waiting for its
// own children: its status and when it ended.
struct Reaped {
    int status;
    std::chrono::steady_clock::time_point ended;
};

// Runs commands with at most `jobs` at a time; returns their statuses in
// order. Other children of underway that end meanwhile go into `others`.
std::vector<int> run_commands(const std::vector<Command>& commands, int jobs, std::map<pid_t, Reaped>& others);

// The status a child's wait reported, in words: "status 2", "signal 11".
std::string status_words(int status);

}  // namespace underway
