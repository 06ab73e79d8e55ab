// links: pellum_routines
// pellum's parsers. The first byte chooses what the rest is:
//   0  a gravity meter log, read and filtered by a whole run with one of a
//      few valid option sets (the second byte picks it);
//   1  the calibration file;
//   2  a command line (words separated by NUL bytes) over a small clean log;
//   3  one log field, read as strtod reads it.
// The run writes its data and messages to standard output and error, which are
// closed unless the fuzzer is started with -close_fd_mask=0.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "Read_BGM_Calibration.h"
#include "log_reader.h"
#include "pellum.h"
#include "fuzz_support.h"

namespace {

int log_fd = -1;           // standard input of every run
std::string cal_path;      // PELLUM_CALIBRATION of the runs
std::string fuzz_cal_path; // the calibration file under test
std::string clean_log;     // the log of the command-line runs

std::string memory_file(const char* name) {
    const int fd = memfd_create(name, 0);
    if (fd < 0) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

void put_file(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Puts bytes on standard input, from its start, for the next run.
void set_input(const void* data, std::size_t size) {
    if (ftruncate(log_fd, 0) != 0) std::abort();
    if (size > 0 && pwrite(log_fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    std::clearerr(stdin);
    if (std::fseek(stdin, 0, SEEK_SET) != 0) std::abort();
}

int run(std::vector<std::string> words) {
    words.insert(words.begin(), "pellum");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return pellum_main(static_cast<int>(words.size()), argv.data());
}

// Option sets that are all valid: every path of the reader and the filters.
const std::vector<std::string> option_sets[] = {
    {"-S3"},
    {"-S3", "-D2"},
    {"-S2", "-M"},
    {"-S2", "-U"},
    {"-S2", "-F3"},
    {"-S2", "-F4", "-A"},
    {"-S2", "-C", "-N-1e9", "-X1e9"},
    {"-S2", "-J1"},
    {"-S2", "-B700101", "-E700102"},
    {"-S2", "-Y"},
    {"-S5", "-D0"},
    {"-S2", "-V"},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    quiet_by_default(argc, argv);

    log_fd = memfd_create("log", 0);
    if (log_fd < 0 || dup2(log_fd, 0) != 0) std::abort();
    cal_path = memory_file("calibration");
    fuzz_cal_path = memory_file("fuzzed-calibration");
    const char cal[] = "# meter S-42\n5.0 856000.0\n";
    put_file(cal_path, cal, sizeof cal - 1);
    setenv("PELLUM_CALIBRATION", cal_path.c_str(), 1);
    for (int i = 0; i < 400; ++i)
        clean_log += std::to_string(1000000000 + i) + " 0 " + std::to_string(30000 + i % 7) + "\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    std::size_t n = size - 1;
    switch (data[0] % 4) {
    case 0: {
        if (n < 1) return 0;
        const auto& options = option_sets[static_cast<unsigned char>(rest[0]) %
                                          (sizeof option_sets / sizeof option_sets[0])];
        set_input(rest + 1, n - 1);
        (void)run(options);
        break;
    }
    case 1: {
        put_file(fuzz_cal_path, rest, n);
        setenv("PELLUM_CALIBRATION", fuzz_cal_path.c_str(), 1);
        double scale = 0.0, offset = 0.0;
        if (Read_BGM_Calibration(&scale, &offset) != 0) __builtin_trap();   // the file is there
        setenv("PELLUM_CALIBRATION", cal_path.c_str(), 1);
        break;
    }
    case 2: {
        const std::vector<std::string> words = split_at_nul(rest, n);
        if (words.size() > 16) return 0;
        set_input(clean_log.data(), clean_log.size());
        (void)run(words);
        break;
    }
    case 3: {
        // read_field must give strtod's value, bit for bit, and its verdict.
        const std::string token(rest, strnlen(rest, n));
        bool is_number = false;
        const double got = read_field(token.c_str(), &is_number);
        char* end = nullptr;
        const double want = std::strtod(token.c_str(), &end);
        if (is_number != (end != token.c_str())) __builtin_trap();
        // NaN's sign shows in messages ("nan" or "-nan"); its payload does not.
        const bool same_nan =
            std::isnan(got) && std::isnan(want) && std::signbit(got) == std::signbit(want);
        if (std::memcmp(&got, &want, sizeof got) != 0 && !same_nan) __builtin_trap();
        break;
    }
    }
    return 0;
}
