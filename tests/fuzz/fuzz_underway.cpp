// links: underway_routines
// The cruise-file parser on arbitrary bytes: every input is read or refused
// with a message naming a line, never a crash. Refusals come as underway's
// Stop; nothing is run and no file is touched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cruise.h"
#include "stop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const underway::Cruise c = underway::parse_cruise(text, "fuzz.cruise", "/nonexistent");
        for (const auto& [key, value] : c.values) {
            if (value.line < 1 || value.text.empty()) __builtin_trap();
            (void)c.path(key);
            (void)underway::tolvard_number(value.text);
        }
    } catch (const underway::Stop& s) {
        if (s.message.rfind("fuzz.cruise", 0) != 0) __builtin_trap();   // every refusal names the file
    }
    return 0;
}
