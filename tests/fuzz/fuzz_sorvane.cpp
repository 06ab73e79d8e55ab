// links: truewind_routines
// sorvane's parsers. The first byte chooses what the rest is:
//   0  a stream read by readline in pieces (the second byte sets the buffer size);
//   1  a string split by get_token (the second byte is the separator);
//   2  a line whose checksum is tested;
//   3  a code, an instance and a value token given to store_data;
//   4  a stream of transmission lines decoded by metran_rdln, each followed
//      by the true wind and the printed fields of the program's data line;
//   5  a value token read as atof reads it, and a double printed as printf prints it;
//   6  a stream of transmission lines written as the table of sorvane -c.
// Each part is checked against what it must equal, not only run.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arvo_table.h"
#include "arvo_tran.h"
#include "decimal_value.h"
#include "metran.h"
#include "put_fixed.h"
#include "true_wind.h"

namespace {

std::FILE* sink = nullptr;   // where messages about lines go

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// put_fixed must write exactly what printf writes for "%<width>.<precision>f".
void check_fixed(double value, int width, int precision) {
    char want[800];
    std::snprintf(want, sizeof want, "%*.*f", width, precision, value);
    char got[800];
    char* end = put_fixed(got, got + sizeof got, value, width, precision);
    check(std::string(got, end) == want);
}

void check_decimal(const char* token) {
    const double got = decimal_value(token);
    const double want = std::atof(token);
    check(std::memcmp(&got, &want, sizeof got) == 0 || (std::isnan(got) && std::isnan(want)));
}

// One data line of the program, field by field, from the decoded record.
void data_line() {
    const double heading = arvo_tran.gy.value;
    const double ship_speed = arvo_tran.sp.value * 0.5144;
    const double rel_speed = arvo_tran.ws[0].value;
    const double rel_dir = arvo_tran.wd[0].value;
    double true_speed = 0.0, true_dir = 0.0;
    true_wind(rel_speed, rel_dir, ship_speed, heading, &true_speed, &true_dir);
    const double hours = arvo_tran.hour + arvo_tran.minute / 60.0 +
                         static_cast<double>(arvo_tran.second) / 3600.0;
    check_fixed(hours, 9, 6);
    check_fixed(rel_speed, 5, 2);
    check_fixed(rel_dir, 5, 1);
    check_fixed(true_speed, 5, 2);
    check_fixed(true_dir, 5, 1);
    check_fixed(ship_speed, 5, 2);
    check_fixed(heading, 5, 1);
}

// Every row has the header's cells, a time of its own, and a true wind
// exactly when all four of its inputs are there; every line read is a row or
// counted among the faults that give none.
void check_table(const std::string& text, const table_counts& counts) {
    std::size_t header_cells = 0;
    long long rows = -1;   // the header is no row
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        check(end != std::string::npos);
        std::vector<std::string> cells(1);
        for (std::size_t i = start; i < end; ++i) {
            if (text[i] == ',')
                cells.emplace_back();
            else
                cells.back() += text[i];
        }
        if (rows < 0) {
            header_cells = cells.size();
            check(cells[0] == "time" && cells.back() == "other");
        } else {
            check(cells.size() == header_cells);
            const std::string& t = cells[0];
            check(t.size() == 20 && t[4] == '-' && t[7] == '-' && t[10] == 'T' && t[13] == ':' && t[16] == ':' &&
                  t[19] == 'Z');
            const bool inputs = !cells[1].empty() && !cells[2].empty() && !cells[5].empty() && !cells[6].empty();
            check(inputs == !cells[3].empty() && inputs == !cells[4].empty());
            for (std::size_t c = 1; c + 1 < cells.size(); ++c)
                for (const char ch : cells[c]) check(ch != '"' && ch != ' ' && ch != '=');
        }
        ++rows;
        start = end + 1;
    }
    check(rows == counts.rows);
    check(counts.lines == counts.rows + counts.checksum_failures + counts.bad_times);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (sink == nullptr) sink = std::fopen("/dev/null", "w");
    if (size < 2) return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const std::size_t n = size - 1;
    switch (data[0] % 7) {
    case 0: {
        // The pieces, newlines put back where they were counted, are the stream.
        const int buffer_size = static_cast<unsigned char>(rest[0]) % 40;
        std::FILE* f = fmemopen(const_cast<char*>(rest + 1), n - 1, "r");
        if (f == nullptr) return 0;
        const bool text = std::memchr(rest + 1, '\0', n - 1) == nullptr;
        std::vector<char> buffer(static_cast<std::size_t>(buffer_size) + 1, '\x7f');
        std::string again;
        int got;
        while ((got = readline(buffer.data(), buffer_size, f)) > 0) {
            const std::size_t stored = std::strlen(buffer.data());
            const bool newline = static_cast<std::size_t>(got) == stored + 1;
            if (text) check(newline || static_cast<std::size_t>(got) == stored);
            check(got <= buffer_size);
            check(buffer[static_cast<std::size_t>(buffer_size)] == '\x7f');   // never past its size
            again.append(buffer.data(), static_cast<std::size_t>(newline ? got - 1 : got));
            if (newline) again += '\n';
        }
        std::fclose(f);
        if (buffer_size >= 2 && text)
            check(again == std::string(rest + 1, n - 1));
        break;
    }
    case 1: {
        // The tokens joined by the separator are the string, which is whole again.
        const char separator = rest[0];
        std::string text(rest + 1, strnlen(rest + 1, n - 1));
        const std::string before = text;
        std::string joined;
        bool first = true;
        for (char* t = get_token(text.data(), separator); t != nullptr; t = get_token(nullptr, separator)) {
            if (!first) joined += separator;
            joined += t;
            first = false;
        }
        check(text == before);
        if (separator != '\0') check(joined == before);
        break;
    }
    case 2: {
        const std::string line(rest, strnlen(rest, n));
        const int got = test_checksum(line.c_str(), sink);
        int want;
        const std::size_t star = line.find('*', 1);
        if (line.empty() || line[0] != '$') {
            want = -1;
        } else if (star == std::string::npos) {
            want = 0;
        } else {
            unsigned sum = 0;
            for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", sum);
            const std::string given = line.substr(star + 1, 2);
            std::string upper;
            for (char c : given) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            want = upper == hex ? 1 : -1;
        }
        check(got == want);
        break;
    }
    case 3: {
        if (n < 4) return 0;
        const char code[3] = {rest[0], rest[1], '\0'};
        const char index[2] = {rest[2], '\0'};
        const std::string token(rest + 3, strnlen(rest + 3, n - 3));
        clear_struct();
        store_data(code, index, decimal_value(token.c_str()), sink);
        break;
    }
    case 4: {
        std::FILE* f = fmemopen(const_cast<char*>(rest), n, "r");
        if (f == nullptr) return 0;
        while (metran_rdln(f, sink) != -1) {
            check(arvo_tran.ws_count <= tran_list_slots && arvo_tran.wd_count <= tran_list_slots);
            data_line();
        }
        std::fclose(f);
        break;
    }
    case 5: {
        const std::string token(rest, strnlen(rest, n));
        check_decimal(token.c_str());
        if (n >= 10) {
            double value;
            std::memcpy(&value, rest + 2, sizeof value);
            check_fixed(value, static_cast<unsigned char>(rest[0]) % 24,
                        static_cast<unsigned char>(rest[1]) % 18);
        }
        break;
    }
    case 6: {
        std::FILE* f = fmemopen(const_cast<char*>(rest), n, "r");
        if (f == nullptr) return 0;
        char* text = nullptr;
        std::size_t text_size = 0;
        std::FILE* table = open_memstream(&text, &text_size);
        const table_counts counts = wind_table(f, table, sink);
        std::fclose(f);
        std::fclose(table);
        check_table(std::string(text, text_size), counts);
        std::free(text);
        break;
    }
    }
    return 0;
}
