// Checked output files, fixed-point number text, and the stop routine.
#include "output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace cruise {

// Throwing instead of exiting unwinds the stack, so the destructors of any OutFile still open run
// and close their streams before main handles the status.
void stop(std::string_view message) {
    std::fprintf(stderr, "gencruise: %.*s\n", static_cast<int>(message.size()), message.data());
    throw Stop{1};
}

namespace {
// Each OutFile constructor reads this flag, so allow_overwrite only affects files opened after the
// call.
bool overwrite = false;
}  // namespace

void allow_overwrite(bool allow) { overwrite = allow; }

OutFile::OutFile(const std::string& path) : f_(nullptr), path_(path) {
    if (overwrite) {
        f_ = std::fopen(path.c_str(), "wb");
    } else {
        // O_CREAT with O_EXCL makes open fail if anything already exists at the path.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        // If fdopen fails, the descriptor is closed here; f_ stays null and the check below stops
        // the run.
        if (fd >= 0 && (f_ = ::fdopen(fd, "wb")) == nullptr) ::close(fd);
    }
    if (f_ == nullptr) stop("cannot create " + path + ": " + std::strerror(errno));
}

OutFile::~OutFile() {
    if (f_ != nullptr) std::fclose(f_);
}

void OutFile::write(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size())
        stop("write error on " + path_ + ": " + std::strerror(errno));
}

void OutFile::write(const unsigned char* bytes, std::size_t n) {
    if (std::fwrite(bytes, 1, n, f_) != n)
        stop("write error on " + path_ + ": " + std::strerror(errno));
}

void OutFile::close() {
    // f_ is cleared first so the destructor does not close the stream a second time if stop
    // throws.
    std::FILE* f = f_;
    f_ = nullptr;
    // The error flag is read before fclose, because the stream cannot be queried afterwards.
    const bool bad = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || bad) stop("write error on " + path_ + ": " + std::strerror(errno));
}

std::int64_t nearest(double value) {
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -floor(3.0) = -3.
    return static_cast<std::int64_t>(value < 0.0 ? -std::floor(-value + 0.5)
                                                 : std::floor(value + 0.5));
}

std::string fixed(double value, int decimals) {
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // The sign is taken from the rounded integer, not from value. For example, -0.04 at one place
    // gives n = 0, so the result is "0.0". With 3.07 at two places, n = 307, giving "3" and frac
    // "7", which is padded to "3.07".
    const std::int64_t n = nearest(value * static_cast<double>(scale));
    const std::uint64_t a = n < 0 ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
    std::string text = std::to_string(a / static_cast<std::uint64_t>(scale));
    if (decimals > 0) {
        std::string frac = std::to_string(a % static_cast<std::uint64_t>(scale));
        text += '.';
        text += std::string(static_cast<std::size_t>(decimals) - frac.size(), '0') + frac;
    }
    return n < 0 ? "-" + text : text;
}

std::string fixed(double value, int decimals, int width) {
    std::string text = fixed(value, decimals);
    // Text longer than width is returned whole, not cut.
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

}  // namespace cruise
