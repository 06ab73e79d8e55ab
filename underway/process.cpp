// posix_spawn with the file actions for the three standard streams and the
// working folder; a bounded pool of children for the per-day filter runs.
#include "process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "stop.h"

// The environment underway itself runs with; start_command merges it with each Command's additions
// to build the child's environment.
extern char** environ;

namespace underway {

namespace {

// Owns the file actions so that every return path destroys them.
class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&fa_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&fa_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    // The pointer is valid only while this FileActions lives, which covers the posix_spawn call in
    // start_command.
    posix_spawn_file_actions_t* get() { return &fa_; }
private:
    posix_spawn_file_actions_t fa_;
};

// The exit status of a child as waitpid reported it, or 128 + signal.
int exit_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    // Any status that is neither a normal exit nor a signal ends as 255.
    return 255;
}

}  // namespace

pid_t start_command(const Command& c) {
    FileActions fa;
    const int out_flags = O_WRONLY | O_CREAT | O_TRUNC;
    // The working folder is changed first, so every path given is absolute.
    if (!c.cwd.empty()) posix_spawn_file_actions_addchdir_np(fa.get(), c.cwd.c_str());
    posix_spawn_file_actions_addopen(fa.get(), 0, c.stdin_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(fa.get(), 1, c.stdout_path.c_str(), out_flags, 0644);
    // With no stderr_path, descriptor 2 becomes a duplicate of descriptor 1, so both streams share
    // one file and one offset. This works only because the open of descriptor 1 is added before
    // it.
    if (c.stderr_path.empty())
        posix_spawn_file_actions_adddup2(fa.get(), 1, 2);
    else
        posix_spawn_file_actions_addopen(fa.get(), 2, c.stderr_path.c_str(), out_flags, 0644);

    std::vector<std::string> env_text;
    std::map<std::string, std::string> added;
    // Keyed by the text before '='; an entry with no '=' is keyed by its whole text. A later entry
    // in c.env with the same name replaces an earlier one.
    for (const std::string& e : c.env) added[e.substr(0, e.find('='))] = e;
    // An inherited entry is kept only when c.env does not set the same name. For example,
    // PELLUM_CALIBRATION from c.env replaces an inherited PELLUM_CALIBRATION.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (added.count(entry.substr(0, entry.find('='))) == 0) env_text.push_back(entry);
    }
    for (const auto& [name, entry] : added) env_text.push_back(entry);
    std::vector<char*> envp;
    // These pointers point into env_text's strings, so env_text must stay alive and must not grow
    // until posix_spawn has returned.
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> args = c.argv;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, so rc is what goes to
    // strerror.
    const int rc = posix_spawn(&pid, argv[0], fa.get(), nullptr, argv.data(), envp.data());
    if (rc != 0) stop("cannot start " + c.argv[0] + ": " + std::strerror(rc));
    return pid;
}

int wait_command(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) stop(std::string("waiting for a program: ") + std::strerror(errno));
    }
    return exit_code(status);
}

std::vector<int> run_commands(const std::vector<Command>& commands, int jobs, std::map<pid_t, Reaped>& others) {
    std::vector<int> statuses(commands.size(), -1);
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    while (next < commands.size() || !running.empty()) {
        while (next < commands.size() && static_cast<int>(running.size()) < jobs) {
            running[start_command(commands[next])] = next;
            ++next;
        }
        // Wait for whichever of our children ends first.
        int status = 0;
        // waitpid(-1) reaps any child of the process, including ones not started here, such as a
        // navimport started earlier.
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            stop(std::string("waiting for a program: ") + std::strerror(errno));
        }
        const int code = exit_code(status);
        const auto it = running.find(pid);
        // A child that is not ours is recorded with its status and end time. Its owner can then
        // look it up, since its pid can no longer be waited for.
        if (it == running.end()) {
            others[pid] = Reaped{code, std::chrono::steady_clock::now()};
            continue;
        }
        statuses[it->second] = code;
        running.erase(it);
    }
    return statuses;
}

std::string status_words(int status) {
    // Reverses exit_code's 128 + signal form: 139 gives "signal 11". Any value from 129 to 159 is
    // read as a signal.
    if (status > 128 && status < 160) return "signal " + std::to_string(status - 128);
    return "status " + std::to_string(status);
}

}  // namespace underway
