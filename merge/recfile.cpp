#include "recfile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

RecordFile::~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool RecordFile::open(const std::string& path, int open_flags, std::size_t reclen) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path.c_str(), open_flags | O_CLOEXEC, 0644);
    reclen_ = reclen;
    return fd_ >= 0;
}

ReadStatus RecordFile::read(std::int32_t recno, unsigned char* rec) const {
    if (fd_ < 0 || recno < 1) return ReadStatus::error;
    const off_t offset = static_cast<off_t>(recno - 1) * static_cast<off_t>(reclen_);
    std::size_t got = 0;
    while (got < reclen_) {
        const ssize_t n = ::pread(fd_, rec + got, reclen_ - got, offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return ReadStatus::error;
        }
        if (n == 0) return got == 0 ? ReadStatus::end_of_file : ReadStatus::error;
        got += static_cast<std::size_t>(n);
    }
    return ReadStatus::ok;
}

bool RecordFile::write(std::int32_t recno, const unsigned char* rec) const {
    if (fd_ < 0 || recno < 1) return false;
    const off_t offset = static_cast<off_t>(recno - 1) * static_cast<off_t>(reclen_);
    std::size_t put = 0;
    while (put < reclen_) {
        const ssize_t n = ::pwrite(fd_, rec + put, reclen_ - put, offset + static_cast<off_t>(put));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        put += static_cast<std::size_t>(n);
    }
    return true;
}
