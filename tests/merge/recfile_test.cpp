/*
 * Tests RecordFile, which reads fixed-length records by 1-based number and gathers consecutive
 * puts to write them together. Every record comes from numbered, so it carries its own number
 * big-endian in its first four bytes, and any record read back or found in the file shows where it
 * came from. The tests tell a clean end of file from a cut-off last record, read gathered records
 * before a flush, and check that the destructor writes what is gathered. They also check that
 * failures name the first record lost.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>

#include "bigendian.h"
#include "merge_fixture.h"
#include "recfile.h"
#include "run_program.h"

namespace {

// Fills the record with n & 0x7f, then overwrites the first four bytes with n big-endian; for n =
// 7 that gives 00 00 00 07 followed by bytes of 07.
std::vector<unsigned char> numbered(std::int32_t n, std::size_t reclen) {
    std::vector<unsigned char> r(reclen, static_cast<unsigned char>(n & 0x7f));
    records::put_be32(r.data(), n);
    return r;
}

TEST(RecordFile, ReadsAcrossReadAheadBlocksAndStopsAtTheEnd) {
    TempDir d;
    // Two full read-ahead blocks plus three records, so the reads cross two block boundaries.
    const std::int32_t n = static_cast<std::int32_t>(RecordFile::block_records) * 2 + 3;
    std::string bytes;
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto r = numbered(i, records::nav_reclen);
        bytes.append(r.begin(), r.end());
    }
    // The five trailing bytes are shorter than a record, so record n + 1 reads as an error rather
    // than as end of file.
    write_bytes(d.file("f"), bytes + "short");
    RecordFile f;
    ASSERT_TRUE(f.open(d.file("f"), O_RDONLY, records::nav_reclen));
    unsigned char rec[records::nav_reclen];
    for (std::int32_t i = 1; i <= n; ++i) {
        ASSERT_EQ(f.read(i, rec), ReadStatus::ok) << i;
        ASSERT_EQ(records::get_be32(rec), i);
    }
    EXPECT_EQ(f.read(n + 1, rec), ReadStatus::error);   // the cut-off last record
    ASSERT_EQ(f.read(5, rec), ReadStatus::ok);            // and back again
    EXPECT_EQ(records::get_be32(rec), 5);
    write_bytes(d.file("g"), bytes);
    // The same object is reopened on a file of whole records only; there, reading past the last
    // record is end_of_file.
    ASSERT_TRUE(f.open(d.file("g"), O_RDONLY, records::nav_reclen));
    EXPECT_EQ(f.read(n + 1, rec), ReadStatus::end_of_file);
    // Record numbers start at 1, so record 0 is an error.
    EXPECT_EQ(f.read(0, rec), ReadStatus::error);
}

TEST(RecordFile, GatheredWritesLandInOrder) {
    TempDir d;
    RecordFile f;
    ASSERT_TRUE(f.open(d.file("m"), O_RDWR | O_CREAT | O_EXCL, records::merge_reclen));
    const std::int32_t n = static_cast<std::int32_t>(RecordFile::block_records) + 10;
    // write sends record 1 at once; puts of records 2 to n follow one after another, so they are
    // gathered.
    ASSERT_TRUE(f.write(1, numbered(1, records::merge_reclen).data()));
    for (std::int32_t i = 2; i <= n; ++i) ASSERT_TRUE(f.put(i, numbered(i, records::merge_reclen).data()));
    ASSERT_TRUE(f.put(n + 5, numbered(n + 5, records::merge_reclen).data()));   // not following: the rest goes first
    unsigned char rec[records::merge_reclen];
    ASSERT_EQ(f.read(n, rec), ReadStatus::ok);                // a read sees what was put
    EXPECT_EQ(records::get_be32(rec), n);
    ASSERT_TRUE(f.flush());
    const std::string bytes = slurp(d.file("m"));
    // Records n + 1 to n + 4 were never written; the jump leaves them as zero bytes, while the
    // file still reaches record n + 5.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(n + 5) * records::merge_reclen);
    for (std::int32_t i = 1; i <= n + 5; ++i) {
        const auto want = i <= n || i == n + 5 ? numbered(i, records::merge_reclen) : std::vector<unsigned char>(records::merge_reclen, 0);
        ASSERT_EQ(bytes.substr(static_cast<std::size_t>(i - 1) * records::merge_reclen, records::merge_reclen),
                  std::string(want.begin(), want.end())) << i;
    }
}

TEST(RecordFile, DestructorWritesWhatIsGathered) {
    TempDir d;
    {
        RecordFile f;
        ASSERT_TRUE(f.open(d.file("m"), O_RDWR | O_CREAT | O_EXCL, records::merge_reclen));
        for (std::int32_t i = 1; i <= 3; ++i) ASSERT_TRUE(f.put(i, numbered(i, records::merge_reclen).data()));
    }
    // Three gathered 40-byte records reach the file when the object is destroyed: 120 bytes.
    EXPECT_EQ(slurp(d.file("m")).size(), 120u);
}

TEST(RecordFile, FailedWriteNamesTheFirstRecordLost) {
    TempDir d;
    RecordFile f;
    ASSERT_TRUE(f.open(d.file("m"), O_RDWR | O_CREAT | O_EXCL, records::merge_reclen));
    // Reopening on /dev/full makes every write fail; the puts still succeed because they are only
    // gathered.
    ASSERT_TRUE(f.open("/dev/full", O_WRONLY, records::merge_reclen));
    ASSERT_TRUE(f.put(7, numbered(7, records::merge_reclen).data()));
    ASSERT_TRUE(f.put(8, numbered(8, records::merge_reclen).data()));
    EXPECT_FALSE(f.flush());
    EXPECT_EQ(f.failed_record(), 7);
    EXPECT_NE(f.error_number(), 0);
    // A direct write fails at once and names its own record, replacing the 7.
    EXPECT_FALSE(f.write(9, numbered(9, records::merge_reclen).data()));
    EXPECT_EQ(f.failed_record(), 9);
}

} // namespace
