// Direct-access file of fixed-length records numbered from 1, with no record
// markers: record n lies at byte (n - 1) * reclen. Closed by the destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class ReadStatus { ok, end_of_file, error };   // callers print different stops for the last two

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens `path` with open(2) flags; false (with errno set) when it cannot.
    // O_EXCL with O_CREAT makes an existing file a failure, never overwritten.
    bool open(const std::string& path, int open_flags, std::size_t reclen);
    bool is_open() const { return fd_ >= 0; }
    std::size_t reclen() const { return reclen_; }

    // A short last record (a truncated file) reads as an error, not as data.
    ReadStatus read(std::int32_t recno, unsigned char* rec) const;
    bool write(std::int32_t recno, const unsigned char* rec) const;

private:
    int fd_ = -1;
    std::size_t reclen_ = 0;
};
