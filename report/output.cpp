// The page's file: created 0666 less the umask, like any file the user makes,
// written whole, then linked (or, with -f, renamed) to its name.
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "stop.h"

namespace mrgreport {

namespace {

// Puts the page in place through a TempFile. The TempFile is created with mkstemp in the target's
// folder and given mode 0666 less the umask. It is written whole and closed, and only then renamed
// over the target (with replace) or hard-linked to it (without). Its destructor closes the
// descriptor and unlinks the temporary name unless keep() was called, so a stop() after its
// creation leaves no stray file. check_target and same_file work from stat results, and the
// command line calls them before any input is read.
std::string reason(int e) { return std::strerror(e); }

// The temporary file; removed by the destructor unless it became the report.
class TempFile {
public:
    explicit TempFile(const std::string& target) {
        const std::size_t slash = target.rfind('/');
        const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        // For example, "out/r.html" gives "out/.r.html.XXXXXX". Being in the same folder, the
        // later rename does not cross file systems.
        path_ = dir + "." + base + ".XXXXXX";
        // mkstemp replaces the X's in place, so it needs a writable, null-terminated buffer. path_
        // then takes the name it chose.
        std::vector<char> name(path_.begin(), path_.end());
        name.push_back('\0');
        fd_ = mkstemp(name.data());
        if (fd_ < 0)
            stop("cannot create a temporary file beside " + target + ": " + reason(errno));
        path_ = name.data();
        // The umask can only be read by setting it, so it is set back straight away.
        const mode_t mask = umask(0);
        umask(mask);
        // Widens the file from mkstemp's own mode to what a file the user made would get.
        if (fchmod(fd_, 0666 & ~mask) != 0) stop("cannot set the mode of " + path_ + ": " + reason(errno));
    }
    ~TempFile() {
        if (fd_ >= 0) close(fd_);
        if (!kept_) unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void write_all(const std::string& content) {
        const char* p = content.data();
        std::size_t left = content.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            // An interrupted write is retried above. A write that returns 0 is reported as ENOSPC,
            // since errno says nothing in that case.
            if (n <= 0) stop("cannot write " + path_ + ": " + reason(n < 0 ? errno : ENOSPC));
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        // fd_ is cleared before close, so the destructor cannot close the descriptor a second time
        // even when close fails. A close error counts as a write error.
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) stop("cannot write " + path_ + ": " + reason(errno));
    }
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

}  // namespace

void check_target(const std::string& target, bool replace) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link at the target counts as not a regular file.
    // A target that does not exist passes.
    if (lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        stop("cannot examine " + target + ": " + reason(errno));
    }
    if (!S_ISREG(st.st_mode)) stop(target + " exists and is not a regular file: it is never replaced");
    if (!replace) stop(target + " exists; give -f to replace it");
}

void write_report(const std::string& target, const std::string& content, bool replace) {
    check_target(target, replace);
    TempFile tmp(target);
    tmp.write_all(content);
    if (replace) {
        // rename replaces an existing target in one step.
        if (rename(tmp.path().c_str(), target.c_str()) != 0)
            stop("cannot rename " + tmp.path() + " to " + target + ": " + reason(errno));
        // After the rename the temporary name no longer exists, so the destructor must not unlink
        // it.
        tmp.keep();
        return;
    }
    // link() never replaces a file: one that appeared since the check stays.
    if (link(tmp.path().c_str(), target.c_str()) == 0) return;   // the temporary name goes with tmp
    const int e = errno;
    if (e == EEXIST) stop(target + " exists; give -f to replace it");
    // Only errors that mean the file system has no hard links lead to the fallback; every other
    // error stops the run.
    if (e != EPERM && e != ENOTSUP && e != EOPNOTSUPP && e != ENOSYS)
        stop("cannot create " + target + ": " + reason(e));
    // A file system without hard links: check again, then rename.
    check_target(target, false);
    if (rename(tmp.path().c_str(), target.c_str()) != 0)
        stop("cannot rename " + tmp.path() + " to " + target + ": " + reason(errno));
    tmp.keep();
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    // A path that does not exist makes the result false.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace mrgreport
