// links: mrglist_listing
// The merge-file lister on any file. The first byte picks the listing (text,
// comma-separated or summary); the rest is the file. Each 40-byte record is
// also decoded on its own, and every decoded value must print as a whole field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "listing.h"
#include "pedigree_record.h"
#include "records.h"
#include "utc.h"
#include "fuzz_support.h"

namespace {

int file_fd = -1;
std::string file_path;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    quiet_by_default(argc, argv);
    file_fd = memfd_create("merge", 0);
    if (file_fd < 0) std::abort();
    file_path = "/proc/self/fd/" + std::to_string(file_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned char* file = data + 1;
    const std::size_t n = size - 1;

    constexpr std::size_t reclen = records::merge_reclen;
    for (std::size_t at = 0; at + reclen <= n; at += reclen) {
        const unsigned char* rec = file + at;
        if (records::is_pedigree(rec)) {
            const records::PedigreePiece p =
                records::split_pedigree(std::string_view(reinterpret_cast<const char*>(rec), reclen));
            check(p.key.size() + p.text.size() == reclen);
            continue;
        }
        const records::MergeRecord r = records::decode_merge(rec);
        check(records::iso_time(r.time).size() == 20);
        for (const std::int32_t v : r.mvalue) check(!scaled(static_cast<std::int64_t>(v) * 75, 3).empty());
        const double lat = records::latitude(r.pos);
        const double lon = records::longitude(r.pos);
        check(lat == lat && lon == lon);
    }

    if (ftruncate(file_fd, 0) != 0) std::abort();
    if (n > 0 && pwrite(file_fd, file, n, 0) != static_cast<ssize_t>(n)) std::abort();
    static const char* const modes[] = {nullptr, "-c", "-s", "-cs"};
    std::vector<std::string> words{"mrglist"};
    if (const char* m = modes[data[0] % 4]) words.emplace_back(m);
    words.push_back(file_path);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    optind = 0;   // a fresh scan of a new command line
    const int status = mrglist_main(static_cast<int>(words.size()), argv.data());
    check(status == 0 || status == 1);
    return 0;
}
