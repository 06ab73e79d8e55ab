// Streams for calling the routines directly: an input stream holding given
// bytes, and an output stream whose text the test can read back.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A temporary file holding `content`, positioned at its start.
class InputStream {
public:
    explicit InputStream(const std::string& content) : f_(std::tmpfile()) {
        if (f_ != nullptr) {
            std::fwrite(content.data(), 1, content.size(), f_);
            std::rewind(f_);
        }
    }
    ~InputStream() {
        if (f_ != nullptr) std::fclose(f_);
    }
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    std::FILE* get() const { return f_; }

private:
    std::FILE* f_;
};

// Everything printed on get() so far is in text().
class OutputStream {
public:
    OutputStream() : f_(open_memstream(&data_, &size_)) {}
    ~OutputStream() {
        if (f_ != nullptr) std::fclose(f_);
        std::free(data_);
    }
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    std::FILE* get() const { return f_; }
    std::string text() {
        std::fflush(f_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* f_;
};
