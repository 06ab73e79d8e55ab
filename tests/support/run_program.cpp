/*
 * Starts a program as a child with fork and execve, wires its standard streams to pipes or files,
 * and pumps input and output through a poll loop until both output streams close or the deadline
 * passes, then reaps the child into a RunResult. The child's environment starts from the test's
 * own, drops the names in unset_env, then applies env. TempDir makes a uniquely named scratch
 * directory and removes it with everything in it. read_file returns a whole file's bytes.
 */
#include "run_program.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// Non-blocking ends make a write to a full pipe or a read of an empty one return EAGAIN rather
// than stall the poll loop.
void set_nonblock(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Uses the monotonic clock, so changes to the wall clock do not move the deadline.
double now_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace

RunResult run_program(const std::string& path, const RunOptions& options) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("run_program: pipe failed");

    // Build argv and the environment before fork, so the child only execs.
    std::vector<std::string> argv_s;
    argv_s.push_back(options.argv0.empty() ? path : options.argv0);
    argv_s.insert(argv_s.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Keyed by name, so a duplicate name in environ keeps its last value. Removals come before
    // additions, so a name in both unset_env and env ends up set.
    std::map<std::string, std::string> env_map;
    for (char** e = environ; *e; ++e) {
        std::string kv(*e);
        auto eq = kv.find('=');
        if (eq != std::string::npos) env_map[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& name : options.unset_env) env_map.erase(name);
    for (const auto& [k, v] : options.env) env_map[k] = v;
    std::vector<std::string> env_s;
    for (const auto& [k, v] : env_map) env_s.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("run_program: fork failed");
    if (pid == 0) {
        if (!options.stdin_path.empty()) {
            int fd = open(options.stdin_path.c_str(), O_RDONLY);
            // Status 126 marks a failed redirect or chdir, and 127 a failed exec, so tests can
            // tell these from the program's own exit codes.
            if (fd < 0) _exit(126);
            dup2(fd, 0);
            close(fd);
        } else {
            dup2(in_pipe[0], 0);
        }
        if (!options.stdout_path.empty()) {
            int fd = open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(126);
            dup2(fd, 1);
            close(fd);
        } else {
            dup2(out_pipe[1], 1);
        }
        dup2(err_pipe[1], 2);
        // The child must drop its copy of the stdin write end, or its standard input would never
        // reach end of file.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }

    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    set_nonblock(in_pipe[1]);
    set_nonblock(out_pipe[0]);
    set_nonblock(err_pipe[0]);

    RunResult result;
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    // With a stdin file or no text to send, the pipe is closed at once, so a child reading the
    // pipe sees end of file immediately.
    if (!options.stdin_path.empty() || options.stdin_text.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    int out_fd = out_pipe[0], err_fd = err_pipe[0];
    const double deadline = now_seconds() + options.timeout_seconds;
    signal(SIGPIPE, SIG_IGN);   // a child that stops reading must not kill the test

    char buf[65536];
    // The loop ends when both output streams are closed; unsent input alone does not keep it
    // running.
    while (out_fd >= 0 || err_fd >= 0) {
        pollfd fds[3];
        int n = 0;
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
        const double left = deadline - now_seconds();
        if (left <= 0) {
            kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
        // The extra millisecond stops a deadline under 1 ms from truncating to a zero timeout:
        // 0.0004 s left gives 0 + 1 = 1 ms.
        int rc = poll(fds, static_cast<nfds_t>(n), static_cast<int>(left * 1000) + 1);
        if (rc < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            int fd = fds[i].fd;
            if (fd == in_fd) {
                ssize_t w = write(in_fd, options.stdin_text.data() + written,
                                  options.stdin_text.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                // Any error other than EAGAIN, such as EPIPE after the child closes its input,
                // counts the input as done so that its pipe gets closed.
                if (w < 0 && errno != EAGAIN) written = options.stdin_text.size();
                if (written >= options.stdin_text.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
            } else {
                ssize_t r = read(fd, buf, sizeof buf);
                if (r > 0) {
                    (fd == out_fd ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
                } else if (r == 0 || errno != EAGAIN) {
                    close(fd);
                    (fd == out_fd ? out_fd : err_fd) = -1;
                }
            }
        }
    }
    // A timeout or a poll error leaves the loop with ends still open.
    for (int fd : {in_fd, out_fd, err_fd})
        if (fd >= 0) close(fd);

    int wstatus = 0;
    // Retries only on EINTR. After a timeout, the SIGKILL above lets this wait return.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // A killed child leaves status at -1 and sets signal; a timeout gives SIGKILL.
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    return result;
}

TempDir::TempDir() {
    // mkdtemp fills in the XXXXXX in place and creates the directory.
    std::string tmpl = (std::filesystem::temp_directory_path() / "underway-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("TempDir: mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& content) const {
    const std::string p = file(name);
    // Binary mode writes the bytes unchanged, with no newline translation.
    std::ofstream f(p, std::ios::binary);
    f << content;
    if (!f) throw std::runtime_error("TempDir: cannot write " + p);
    return p;
}

std::string read_file(const std::string& path) {
    // A file that cannot be opened yields an empty string.
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
