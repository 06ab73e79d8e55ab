// links: mrgreport_lib
// mrgreport's readers on any bytes, each followed by the page it leads to. The
// first byte picks the reader: the merge file, tolvard's output (-l), the wind
// table (-w) or marvik's output (-d); the rest is the file. A reader either
// stops (status 1) or gives what the page is drawn from, and the page is then
// whole: it ends in its closing tag and has no element or attribute that
// would fetch something.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "centrebeam.h"
#include "cruise.h"
#include "fuzz_support.h"
#include "page.h"
#include "stop.h"
#include "tolvard_log.h"
#include "wind_table.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// A small cruise of three records for the optional panels to lie on.
mrgreport::Cruise small_cruise() {
    mrgreport::Cruise c;
    c.name = "fuzz.mrg";
    for (int i = 0; i < 3; ++i) {
        c.t.push_back(978307200.0 + 600.0 * i);
        c.lat.push_back(10.0 + 0.01 * i);
        c.lon.push_back(179.99 + 0.01 * i - (i == 2 ? 360.0 : 0.0));
        c.values[0].t.push_back(c.t.back());
        c.values[0].v.push_back(100.0 + i);
    }
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    quiet_by_default(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    mrgreport::Report r;
    r.title = "fuzz";
    try {
        switch (data[0] % 4) {
            case 0: r.cruise = mrgreport::decode_cruise(text, "fuzz.mrg"); break;
            case 1: r.cruise = small_cruise(); r.cleaning = mrgreport::parse_tolvard_log(text, "tolvard.log"); break;
            case 2: r.cruise = small_cruise(); r.wind = mrgreport::parse_wind_table(text, "wind.csv"); break;
            default: r.cruise = small_cruise(); r.centrebeam = mrgreport::parse_centrebeam(text, "cb.txt"); break;
        }
    } catch (const mrgreport::Stop& s) {
        check(s.status == 1);
        return 0;
    }
    const std::string page = mrgreport::render_page(r);
    const std::string tail = "</body>\n</html>\n";
    check(page.size() > tail.size() && page.compare(page.size() - tail.size(), tail.size(), tail) == 0);
    // Text from a file may say anything, but never as markup: "<" and the
    // quote are escaped, so no element or attribute can come of it.
    check(page.find("<script") == std::string::npos && page.find("src=\"") == std::string::npos &&
          page.find("href=\"") == std::string::npos);
    return 0;
}
