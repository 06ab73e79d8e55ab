// Direct-access file of fixed-length records numbered from 1, with no record
// markers: record n lies at byte (n - 1) * reclen. Closed by the destructor.
//
// Reads go through a read-ahead block, so a file read front to back costs one
// system call per block rather than per record. Writes come two ways: write()
// reaches the file at once; put() gathers consecutive records in memory and
// writes them a block at a time, and flush() writes what is left. A failed
// gathered write is reported by the put() or flush() that hits it, naming the
// first record that did not reach the file; the records before it are on disk,
// and a part of that record is cut off again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ReadStatus { ok, end_of_file, error };   // callers print different stops for the last two

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();   // writes gathered records (without a report) and closes
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens `path` with open(2) flags; false (with errno set) when it cannot.
    // O_EXCL with O_CREAT makes an existing file a failure, never overwritten.
    // A folder is a failure too (EISDIR).
    bool open(const std::string& path, int open_flags, std::size_t reclen);
    bool is_open() const { return fd_ >= 0; }
    std::size_t reclen() const { return reclen_; }

    // A short last record (a truncated file) reads as an error, not as data.
    ReadStatus read(std::int32_t recno, unsigned char* rec);
    // Writes one record at once (after any gathered ones).
    bool write(std::int32_t recno, const unsigned char* rec);

    // Gathers record `recno`; a record that does not follow the gathered ones
    // writes them first. False when a block write failed: see failed_record().
    bool put(std::int32_t recno, const unsigned char* rec);
    bool flush();
    // After a failed put()/flush()/write(): the first record not written and
    // the system's error number. The gathered records after it are dropped.
    std::int32_t failed_record() const { return failed_record_; }
    int error_number() const { return error_number_; }

    // Records per read-ahead and per gathered block.
    static constexpr std::size_t block_records = 4096;

private:
    bool write_at(std::int32_t first_recno, const unsigned char* data, std::size_t bytes);
    void drop_read_ahead() { ahead_count_ = 0; }
    void drop_partial_record();

    int fd_ = -1;
    std::size_t reclen_ = 0;
    std::vector<unsigned char> ahead_;    // read-ahead block
    std::int32_t ahead_first_ = 0;        // its first record number
    std::size_t ahead_count_ = 0;         // whole records in it
    std::vector<unsigned char> gather_;   // records waiting to be written
    std::int32_t gather_first_ = 0;
    std::size_t gather_count_ = 0;
    std::int32_t failed_record_ = 0;
    int error_number_ = 0;
};
