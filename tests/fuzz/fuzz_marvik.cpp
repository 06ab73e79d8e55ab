// links: marvik_app
// marvik's parsers. The first byte chooses what the rest is:
//   0  one line, parsed as a centre-beam record and tested as a number;
//   1  a whole record stream, filtered with a valid threshold and window size
//      (the second and third bytes pick them);
//   2  a command line, words separated by NUL bytes.
// The filter must give every line back, in order, each unchanged or commented
// out; a record must keep its line and survive copying.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "cb_median_filter.h"
#include "cb_record.h"
#include "marvik.h"
#include "fuzz_support.h"

namespace {

int input_fd = -1;
std::string input_path;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Lines as a line reader sees them: the last one may lack its newline.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

constexpr const char* thresholds[] = {"0.5", "1", "10", "100", "1000000", "0.001"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    quiet_by_default(argc, argv);
    input_fd = memfd_create("records", 0);
    if (input_fd < 0) std::abort();
    input_path = "/proc/self/fd/" + std::to_string(input_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const std::size_t n = size - 1;
    switch (data[0] % 3) {
    case 0: {
        const std::string line(rest, strnlen(rest, n));
        cb_record record(line.c_str());
        check(record.get_ascii_record() != nullptr && line == record.get_ascii_record());
        (void)isnumber(line.c_str());
        cb_record copy(record);
        check(copy == record);
        const cb_record& same = copy;
        copy = same;   // assignment to itself
        check(copy == record);
        std::ostringstream out;
        out << copy;
        const bool commented = !copy.is_valid() && !line.empty() && line[0] >= '0' && line[0] <= '9';
        check(out.str() == (commented ? "#" : "") + line + "\n");
        break;
    }
    case 1: {
        if (n < 2) return 0;
        const std::string text(rest + 2, n - 2);
        if (ftruncate(input_fd, 0) != 0) std::abort();
        if (!text.empty() && pwrite(input_fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
            std::abort();
        cb_median_filter filter(input_path.c_str());
        filter.set_threshold(std::atof(thresholds[static_cast<unsigned char>(rest[0]) % 6]));
        filter.set_filter_size(1 + static_cast<unsigned char>(rest[1]) % 12);
        std::ostringstream out;
        check(filter.do_filter(out) == filter_done);
        const std::vector<std::string> in_lines = lines_of(text);
        const std::vector<std::string> out_lines = lines_of(out.str());
        check(in_lines.size() == out_lines.size());
        for (std::size_t i = 0; i < in_lines.size(); ++i) {
            const std::string& a = in_lines[i];
            const std::string& b = out_lines[i];
            check(b == a || (b == "#" + a && a[0] >= '0' && a[0] <= '9'));
        }
        break;
    }
    case 2: {
        std::vector<std::string> words{"marvik"};
        for (auto& w : split_at_nul(rest, n)) words.push_back(std::move(w));
        if (words.size() > 12) return 0;
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        optind = 0;   // a fresh scan of a new command line
        // The constructor reads the command line and sets the filter up; it
        // throws its Stop for what it refuses. Nothing is read yet.
        try {
            marvik application(static_cast<int>(words.size()), argv.data());
        } catch (const Stop& s) {
            check(s.status == 1);
        }
        break;
    }
    }
    return 0;
}
