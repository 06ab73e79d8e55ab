// links: tolts
// The fixed-column field rules: any bytes, any column and width.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fixcol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int col = data[0] % 90;
    const int width = data[1] % 20;
    const int decimals = data[2] % 6;
    const std::string_view line(reinterpret_cast<const char*>(data + 3), size - 3);
    (void)fixcol::int_field(line, col, width);
    (void)fixcol::fixed_field(line, col, width, decimals);
    (void)fixcol::columns(line, col, width);
    return 0;
}
