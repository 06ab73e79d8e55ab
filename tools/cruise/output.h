// Output files of the generator and its single way to stop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "bigendian.h"

namespace cruise {

struct Stop {
    int status;
};   // thrown only by stop(), caught only in main

// Writes "gencruise: <message>" to standard error and ends the run.
[[noreturn]] void stop(std::string_view message);

// Whether OutFile may replace a file that exists (--force); by default it
// refuses, whatever lies at the path.
void allow_overwrite(bool allow);

// A file written front to back; closed by the destructor. Every write is
// checked, and close() reports a failed flush, so a full disk stops the run.
class OutFile {
public:
    explicit OutFile(const std::string& path);
    ~OutFile();
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    void write(std::string_view bytes);
    void write(const unsigned char* bytes, std::size_t n);
    void close();   // flushes and closes; stops the run on failure

private:
    std::FILE* f_;
    std::string path_;
};

// `value` rounded to `decimals` places (half away from zero), without a sign
// when it rounds to zero: "-0.0" never appears.
std::string fixed(double value, int decimals);
// Same, right-aligned in `width` characters.
std::string fixed(double value, int decimals, int width);
// Nearest integer, halves away from zero.
std::int64_t nearest(double value);

// The big-endian fields of the binary files, from records/.
using records::put_be16;
using records::put_be32;

}  // namespace cruise
