// File and process plumbing shared by the two programs: whole-file reads,
// files written whole under a temporary name, and the one exit path.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mgd77 {

// A whole file, mapped read-only; stops with a message naming it when it
// cannot be read.
class FileImage {
public:
    explicit FileImage(const std::string& path);
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;
    std::string_view view() const { return {data_, size_}; }

private:
    const char* data_ = "";
    std::size_t size_ = 0;
    bool mapped_ = false;
};

// Paths created by this run, removed again unless the run completes.
class TempFiles {
public:
    TempFiles() = default;
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;
    ~TempFiles();
    void add_file(const std::string& path) { files_.push_back(path); }
    void add_dir(const std::string& path) { dirs_.push_back(path); }
    void forget_file(const std::string& path);
    void commit() { files_.clear(); dirs_.clear(); }

private:
    std::vector<std::string> files_, dirs_;
};

// Creates `path` (it must not exist) holding the parts one after another; the
// path is recorded in `temps` before the first byte is written.
void write_new_file(const std::string& path, std::initializer_list<std::string_view> parts,
                    TempFiles& temps);

// Gives the finished file `tmp` its own name `path`, which must not exist.
void publish(const std::string& tmp, const std::string& path, TempFiles& temps);

// Writes to standard output; a failed write stops the run.
void put_stdout(const std::string& text);

// Answers --help and --version, runs `body`, and turns every stop into a
// message on standard error and an exit status.
int run_program_main(const std::string& program, int argc, char** argv, const char* usage,
                     const std::function<void()>& body);

}  // namespace mgd77
