// links: previous_day
// The date argument: any bytes up to a NUL, as a shell would pass them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "previous_day.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string arg(reinterpret_cast<const char*>(data),
                          strnlen(reinterpret_cast<const char*>(data), size));
    const PreviousDay d = previous_day(arg);
    if (d.ok && d.date.size() < 7) __builtin_trap();   // an answer is always a whole date
    return 0;
}
