// Fixed-length record files by record number, with a read-ahead block for
// files read front to back and a gathering block for files written so.
#include "recfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RecordFile::~RecordFile() {
    if (fd_ >= 0) {
        flush();   // a failure here has no one left to report to: the caller flushed first
        ::close(fd_);
    }
}

bool RecordFile::open(const std::string& path, int open_flags, std::size_t reclen) {
    if (fd_ >= 0) {
        flush();
        ::close(fd_);
    }
    fd_ = ::open(path.c_str(), open_flags | O_CLOEXEC, 0644);
    // A folder opens for reading but holds no records: refused as open(2)
    // refuses it for writing.
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        errno = EISDIR;
    }
    reclen_ = reclen;
    ahead_count_ = 0;
    gather_count_ = 0;
    failed_record_ = 0;
    error_number_ = 0;
    return fd_ >= 0;
}

ReadStatus RecordFile::read(std::int32_t recno, unsigned char* rec) {
    if (fd_ < 0 || recno < 1 || reclen_ == 0) return ReadStatus::error;
    if (gather_count_ > 0 && !flush()) return ReadStatus::error;   // read what was written
    if (ahead_count_ == 0 || recno < ahead_first_ ||
        static_cast<std::size_t>(recno - ahead_first_) >= ahead_count_) {
        ahead_.resize(block_records * reclen_);
        ahead_count_ = 0;
        const off_t offset = static_cast<off_t>(recno - 1) * static_cast<off_t>(reclen_);
        std::size_t got = 0;
        while (got < ahead_.size()) {
            const ssize_t n = ::pread(fd_, ahead_.data() + got, ahead_.size() - got,
                                      offset + static_cast<off_t>(got));
            if (n < 0) {
                if (errno == EINTR) continue;
                return ReadStatus::error;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got == 0) return ReadStatus::end_of_file;
        if (got < reclen_) return ReadStatus::error;   // a short last record
        ahead_first_ = recno;
        ahead_count_ = got / reclen_;
    }
    std::memcpy(rec, ahead_.data() + static_cast<std::size_t>(recno - ahead_first_) * reclen_, reclen_);
    return ReadStatus::ok;
}

// A record cut short by a failed write would read as a broken file: the file
// ends with the last whole record before it, if the system lets us.
void RecordFile::drop_partial_record() {
    struct stat st {};
    const off_t whole = static_cast<off_t>(failed_record_ - 1) * static_cast<off_t>(reclen_);
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > whole &&
        st.st_size < whole + static_cast<off_t>(reclen_))
        (void)::ftruncate(fd_, whole);
}

bool RecordFile::write_at(std::int32_t first_recno, const unsigned char* data, std::size_t bytes) {
    const off_t offset = static_cast<off_t>(first_recno - 1) * static_cast<off_t>(reclen_);
    std::size_t put_bytes = 0;
    while (put_bytes < bytes) {
        const ssize_t n = ::pwrite(fd_, data + put_bytes, bytes - put_bytes,
                                   offset + static_cast<off_t>(put_bytes));
        if (n < 0) {
            if (errno == EINTR) continue;
            error_number_ = errno;
            failed_record_ = first_recno + static_cast<std::int32_t>(put_bytes / reclen_);
            drop_partial_record();
            return false;
        }
        if (n == 0) {   // no progress: report it rather than loop
            error_number_ = EIO;
            failed_record_ = first_recno + static_cast<std::int32_t>(put_bytes / reclen_);
            drop_partial_record();
            return false;
        }
        put_bytes += static_cast<std::size_t>(n);
    }
    return true;
}

bool RecordFile::flush() {
    if (gather_count_ == 0) return true;
    const std::size_t count = gather_count_;
    gather_count_ = 0;
    if (fd_ < 0) {
        error_number_ = EBADF;
        failed_record_ = gather_first_;
        return false;
    }
    return write_at(gather_first_, gather_.data(), count * reclen_);
}

bool RecordFile::put(std::int32_t recno, const unsigned char* rec) {
    if (fd_ < 0 || recno < 1 || reclen_ == 0) {
        error_number_ = EBADF;
        failed_record_ = recno;
        return false;
    }
    drop_read_ahead();
    if (gather_count_ > 0 &&
        (recno != gather_first_ + static_cast<std::int32_t>(gather_count_) ||
         gather_count_ == block_records)) {
        if (!flush()) return false;
    }
    if (gather_count_ == 0) {
        gather_.resize(block_records * reclen_);
        gather_first_ = recno;
    }
    std::memcpy(gather_.data() + gather_count_ * reclen_, rec, reclen_);
    ++gather_count_;
    return true;
}

bool RecordFile::write(std::int32_t recno, const unsigned char* rec) {
    if (fd_ < 0 || recno < 1 || reclen_ == 0) {
        error_number_ = EBADF;
        failed_record_ = recno;
        return false;
    }
    if (!flush()) return false;
    drop_read_ahead();
    return write_at(recno, rec, reclen_);
}
