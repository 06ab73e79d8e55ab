// File and process plumbing of the two programs.
#include "mgd77_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mgd77.h"

namespace mgd77 {

// Opens, checks and maps the whole file; an empty file is never mapped (a zero-length mmap fails),
// so data_ keeps pointing at "" and view() is an empty view. The descriptor is closed on every
// path before stop() throws, so none is left open.
FileImage::FileImage(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) stop("cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    // A failed fstat or a directory, device or pipe is refused here, before any mapping is tried.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        stop(path + " is not a regular file");
    }
    size_ = static_cast<std::size_t>(st.st_size);
    if (size_ > 0) {
        void* p = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            // errno is saved first because close() may change it before the message is built.
            const int e = errno;
            close(fd);
            stop("cannot read " + path + ": " + std::strerror(e));
        }
        data_ = static_cast<const char*>(p);
        mapped_ = true;
    }
    // Closing the descriptor does not remove a mapping already made, so view() stays valid until
    // the destructor.
    close(fd);
}

// Only a real mapping is unmapped; an empty file's data_ points at a string literal.
FileImage::~FileImage() {
    if (mapped_) munmap(const_cast<char*>(data_), size_);
}

// Files go first and directories after, in reverse order of adding, so a directory added after its
// parent is removed first; rmdir only removes empty directories, and failures are ignored.
TempFiles::~TempFiles() {
    for (const std::string& f : files_) unlink(f.c_str());
    for (auto it = dirs_.rbegin(); it != dirs_.rend(); ++it) rmdir(it->c_str());
}

// Drops only the first matching entry; an unknown path changes nothing.
void TempFiles::forget_file(const std::string& path) {
    for (auto it = files_.begin(); it != files_.end(); ++it)
        if (*it == path) {
            files_.erase(it);
            return;
        }
}

void write_new_file(const std::string& path, std::initializer_list<std::string_view> parts,
                    TempFiles& temps) {
    // O_EXCL makes creation fail if the path exists, and the path is recorded only after creation
    // succeeds, so a file that was already there is never deleted on cleanup.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) stop("cannot create " + path + ": " + std::strerror(errno));
    temps.add_file(path);
    for (const std::string_view content : parts) {
        // write() may take fewer bytes than asked or be interrupted, so each part is written in a
        // loop until all of it is out.
        for (std::size_t done = 0; done < content.size();) {
            const ssize_t n = write(fd, content.data() + done, content.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                const int e = errno;
                close(fd);
                stop("write error on " + path + ": " + std::strerror(e));
            }
            done += static_cast<std::size_t>(n);
        }
    }
    // Some write errors are only reported by close(), so its result is checked too.
    if (close(fd) != 0) stop("write error on " + path + ": " + std::strerror(errno));
}

void publish(const std::string& tmp, const std::string& path, TempFiles& temps) {
    // link() fails with EEXIST if path exists, so an existing file is never replaced, and path
    // appears only with complete contents.
    if (link(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;   // the message's own allocations may not clobber it first
        stop("cannot write " + path + ": " + std::strerror(e) + (e == EEXIST ? " (it is not overwritten)" : ""));
    }
    temps.add_file(path);
    // path stays recorded until commit(); if unlinking tmp fails, tmp also stays recorded so the
    // destructor tries again.
    if (unlink(tmp.c_str()) == 0) temps.forget_file(tmp);
}

void put_stdout(const std::string& text) {
    // The flush makes a failed write show up now rather than at exit.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        stop(std::string("cannot write to standard output: ") + std::strerror(errno));
}

int run_program_main(const std::string& program, int argc, char** argv, const char* usage,
                     const std::function<void()>& body) {
    try {
        // --help and --version count only as the sole argument, so "--help x" is treated as an
        // unknown option.
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
            put_stdout(usage);
            return 0;
        }
        if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
            put_stdout(program + " (underway) " + UNDERWAY_VERSION + "\n");
            return 0;
        }
        // Any argument that starts with '-' and is longer than "-" is refused with status 2; a
        // lone "-" is passed through to body.
        for (int i = 1; i < argc; ++i)
            if (argv[i][0] == '-' && argv[i][1] != '\0')
                stop(std::string("unknown option ") + argv[i] + "\n" + usage, 2);
        body();
        return 0;
    } catch (const Stop& s) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), s.what());
        return s.status;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", program.c_str());
        return 1;
    }
}

}  // namespace mgd77
