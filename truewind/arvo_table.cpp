// arvo_table: sorvane -c, the transmission lines as a CSV table (columns in
// arvo_table.h). Lines are read, checked and split by the decoder's own
// routines (readline, test_checksum, get_token) and codes looked up in its
// code table; but the values go to the row of their own line, one cell per
// code and instance, instead of the record that keeps the last line's values
// and one value of a single code. So every value a line carries is in its row
// (a cell of its own or the other column), and nothing comes from another
// line. The true wind is true_wind's, from the same inputs as the classic
// output: the first WS and WD of the line, its last GY and SP.
#include "arvo_table.h"

#include <bit>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "decimal_value.h"
#include "metran.h"
#include "put_fixed.h"
#include "stop.h"
#include "table_time.h"
#include "table_value.h"
#include "tran_codes.h"
#include "true_wind.h"

namespace {

constexpr int line_size = 1000;          // the decoder's line: 999 characters and the terminator
constexpr int instances = 10;            // instance digits 0-9; no digit reads as 0
constexpr int max_pairs = line_size / 2; // a value token and its separator take two characters at least
constexpr int column_limit = 128;         // room for the 71 measurement columns
constexpr std::size_t computed_room = 320;   // a double in fixed notation: 309 digits, sign, point, 2 decimals

const char wind_header[] = "time,rel_speed_ms,rel_dir_deg,true_speed_ms,true_dir_deg,heading_deg,ship_speed_ms";

// The measurement columns: instance 1 of a single code, 1-4 of a list code
// (the record's four slots), in the order of the code table.
struct table_columns {
    int count = 0;
    short of[tran_code_count][instances];   // column of code and instance; -1: the other column
    std::string header;

    table_columns() : header(wind_header) {
        for (int code = 0; code < tran_code_count; ++code) {
            const int last = tran_codes[code].count == nullptr ? 1 : tran_list_slots;
            for (int instance = 0; instance < instances; ++instance) {
                of[code][instance] = -1;
                if (instance < 1 || instance > last) continue;
                of[code][instance] = static_cast<short>(count++);
                header += ',';
                header += tran_codes[code].name;
                header += static_cast<char>('0' + instance);
            }
        }
        header += ",other\n";
        assert(count <= column_limit);
    }
};

const table_columns& columns() {
    static const table_columns c;
    return c;
}

int code_position(const char* name) { return static_cast<int>(find_tran_code(name) - tran_codes); }

// Rows are gathered in a large buffer and written in blocks; a terminal gets
// each row as it is made.
class table_output {
public:
    explicit table_output(std::FILE* out)
        : out_(out), terminal_(isatty(fileno(out)) != 0), buffer_(1 << 20) {}

    // Room for n characters (n is far below the buffer's size).
    char* room(std::size_t n) {
        if (buffer_.size() - used_ < n) flush();
        return buffer_.data() + used_;
    }
    void commit(const char* end) {
        used_ = static_cast<std::size_t>(end - buffer_.data());
        if (terminal_) flush();
    }
    void put(const std::string& text) {
        char* p = room(text.size());
        std::memcpy(p, text.data(), text.size());
        commit(p + text.size());
    }
    void flush() {
        if (used_ != 0 && (fwrite_unlocked(buffer_.data(), 1, used_, out_) != used_ || std::ferror(out_)))
            stop_output(errno);
        used_ = 0;
    }
    void finish() {
        flush();
        if (std::fflush(out_) != 0 || std::ferror(out_)) stop_output(errno);
    }

private:
    std::FILE* out_;
    bool terminal_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// A token as a message shows it: in quotes, bytes outside printable ASCII
// as \xHH, cut after 40 characters.
std::string shown(const char* text, std::size_t length) {
    std::string s = "\"";
    for (std::size_t i = 0; i < length && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            s += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        }
    }
    s += length > 40 ? "\"..." : "\"";
    return s;
}

std::string shown(const char* text) { return shown(text, std::strlen(text)); }

char* put_text(char* p, const cell_text& cell) {
    std::memcpy(p, cell.text, cell.length);
    return p + cell.length;
}

char* put_computed(char* p, double value, int precision) {
    // The same rounding and spelling as the classic output's printf fields.
    return put_fixed(p, p + computed_room, value, 0, precision);
}

double number_of(const cell_text& cell) {
    // The cell is a plain decimal or a shortest round trip: read exactly.
    return decimal_number(cell.text, cell.text + cell.length);
}

// One line's values on their way to its row.
class table_row {
public:
    table_row()
        : columns_(columns()),
          ws_(code_position("WS")), wd_(code_position("WD")), gy_(code_position("GY")),
          sp_(code_position("SP")) {}

    // Decodes `line` (line number `number`) and writes its row, or reports
    // why there is none.
    void decode(char* line, long long number, table_output& out, std::FILE* err, table_counts& counts);

private:
    void message(const std::string& what) const {
        std::fprintf(err_, "sorvane: line %lld: %s\n", number_, what.c_str());
    }
    void file(int code, int instance, const cell_text& cell);
    void write(table_output& out, const line_time& t, table_counts& counts);

    const table_columns& columns_;
    cell_text cell_[column_limit];
    std::uint64_t filled_[column_limit / 64] = {};   // a bit per column filled by this line
    char scratch_[max_pairs][cell_scratch_size];
    int scratch_used_ = 0;
    std::string other_;
    std::size_t cell_bytes_ = 0;

    const int ws_, wd_, gy_, sp_;
    bool have_rel_speed_ = false, have_rel_dir_ = false, have_heading_ = false, have_ship_speed_ = false;
    cell_text rel_speed_{}, rel_dir_{}, heading_{};
    double ship_speed_knots_ = 0.0;

    long long number_ = 0;
    std::FILE* err_ = nullptr;
};

void table_row::file(int code, int instance, const cell_text& cell) {
    // The wind's inputs as the decoder takes them: slot 0 of WS and WD is
    // the first in the line, whatever its instance; GY and SP keep the last.
    if (code == ws_ && !have_rel_speed_) {
        rel_speed_ = cell;
        have_rel_speed_ = true;
    } else if (code == wd_ && !have_rel_dir_) {
        rel_dir_ = cell;
        have_rel_dir_ = true;
    } else if (code == gy_) {
        heading_ = cell;
        have_heading_ = true;
    } else if (code == sp_) {
        ship_speed_knots_ = number_of(cell);
        have_ship_speed_ = true;
    }

    const int column = columns_.of[code][instance];
    const std::uint64_t bit = column >= 0 ? std::uint64_t{1} << (column % 64) : 0;
    if (column >= 0 && (filled_[column / 64] & bit) == 0) {
        filled_[column / 64] |= bit;
        cell_[column] = cell;
        cell_bytes_ += cell.length;
        return;
    }
    if (column >= 0)
        message(std::string(tran_codes[code].name) + static_cast<char>('0' + instance) +
                " given more than once: the later value is in the column other");
    if (!other_.empty()) other_ += ' ';
    other_ += tran_codes[code].name;
    other_ += static_cast<char>('0' + instance);
    other_ += '=';
    other_.append(cell.text, cell.length);
}

void table_row::decode(char* line, long long number, table_output& out, std::FILE* err,
                       table_counts& counts) {
    number_ = number;
    err_ = err;
    scratch_used_ = 0;
    other_.clear();
    for (std::uint64_t& word : filled_) word = 0;
    cell_bytes_ = 0;
    have_rel_speed_ = have_rel_dir_ = have_heading_ = have_ship_speed_ = false;

    if (line[0] != '$') {
        message("does not begin with '$': no row");
        ++counts.checksum_failures;
        return;
    }
    const int checksum = test_checksum(line, err);
    if (checksum != 1) {
        message(checksum == 0 ? "no checksum (no '*'): no row" : "wrong checksum: no row");
        ++counts.checksum_failures;
        return;
    }

    get_token(line, ',');   // the '$' identifier is never interpreted
    line_time t{};
    const char* date = get_token(nullptr, ',');
    if (date == nullptr || !table_date(date, t)) {
        message(date == nullptr ? "no date: no row" : "bad date " + shown(date) + ": no row");
        ++counts.bad_times;
        return;
    }
    const char* time = get_token(nullptr, ',');
    if (time == nullptr || !table_clock(time, t)) {
        message(time == nullptr ? "no time: no row" : "bad time " + shown(time) + ": no row");
        ++counts.bad_times;
        return;
    }

    for (char* token = get_token(nullptr, ','); token != nullptr; token = get_token(nullptr, ',')) {
        if (*token == '\0') continue;   // an empty token is passed over; the next is a value again
        cell_text cell{};
        // Read while the token is still terminated: the next call puts its separator back.
        const bool is_number = table_value(token, scratch_[scratch_used_], cell);
        const std::string bad_value = is_number ? std::string() : shown(token);

        const char* code_token = get_token(nullptr, ',');
        if (code_token == nullptr) {
            message("value " + shown(token) + " has no code after it: dropped");
            ++counts.dropped_values;
            break;
        }
        // Code in the first two characters, instance digit in the third, as
        // the decoder reads them; the rest (the checksum suffix) is ignored.
        char code[3] = {'\0', '\0', '\0'};
        code[0] = code_token[0];
        if (code[0] != '\0') code[1] = code_token[1];
        const char digit = code[1] != '\0' ? code_token[2] : '\0';
        const tran_code* c = find_tran_code(code);
        if (c == nullptr) {
            message("unknown code " + shown(code_token, strnlen(code_token, 3)) +
                    ": its value is not in the row");
            ++counts.unknown_codes;
            continue;
        }
        const int instance = digit >= '0' && digit <= '9' ? digit - '0' : 0;
        if (!is_number) {
            message("value " + bad_value + " of " + c->name + static_cast<char>('0' + instance) +
                    " is not a number: dropped");
            ++counts.dropped_values;
            continue;
        }
        if (cell.text == scratch_[scratch_used_]) ++scratch_used_;   // the row keeps this text
        file(static_cast<int>(c - tran_codes), instance, cell);
    }
    write(out, t, counts);
}

void table_row::write(table_output& out, const line_time& t, table_counts& counts) {
    const auto& cols = columns_;
    const std::size_t need = 20 + 8 + 3 * computed_room + rel_speed_.length + rel_dir_.length +
                             heading_.length + cell_bytes_ + static_cast<std::size_t>(cols.count) +
                             other_.size() + 2;
    char* const start = out.room(need);
    char* p = start;
    put_iso_time(t, p);
    p += 20;
    *p++ = ',';
    if (have_rel_speed_) p = put_text(p, rel_speed_);
    *p++ = ',';
    if (have_rel_dir_) p = put_text(p, rel_dir_);
    *p++ = ',';
    const double ship_speed = ship_speed_knots_ * 0.5144;   // knots to m/s
    if (have_rel_speed_ && have_rel_dir_ && have_heading_ && have_ship_speed_) {
        double true_speed = 0.0;
        double true_dir = 0.0;
        true_wind(number_of(rel_speed_), number_of(rel_dir_), ship_speed, number_of(heading_), &true_speed,
                  &true_dir);
        p = put_computed(p, true_speed, 2);
        *p++ = ',';
        p = put_computed(p, true_dir, 1);
    } else {
        *p++ = ',';
        ++counts.rows_without_wind;
    }
    *p++ = ',';
    if (have_heading_) p = put_text(p, heading_);
    *p++ = ',';
    if (have_ship_speed_) p = put_computed(p, ship_speed, 2);
    // The filled columns in order, the empty ones between them as runs of commas.
    int previous = -1;
    for (int word = 0; word < column_limit / 64; ++word) {
        for (std::uint64_t bits = filled_[word]; bits != 0; bits &= bits - 1) {
            const int column = word * 64 + std::countr_zero(bits);
            std::memset(p, ',', static_cast<std::size_t>(column - previous));
            p += column - previous;
            p = put_text(p, cell_[column]);
            previous = column;
        }
    }
    std::memset(p, ',', static_cast<std::size_t>(cols.count - previous));   // and the other column's
    p += cols.count - previous;
    std::memcpy(p, other_.data(), other_.size());
    p += other_.size();
    *p++ = '\n';
    out.commit(p);
    ++counts.rows;
}

} // namespace

table_counts wind_table(std::FILE* in, std::FILE* out, std::FILE* err) {
    table_counts counts;
    table_output output(out);
    output.put(columns().header);
    table_row row;
    char line[line_size];
    while (readline(line, line_size, in) != 0) {
        ++counts.lines;
        row.decode(line, counts.lines, output, err, counts);
    }
    output.finish();
    return counts;
}

void put_table_summary(const table_counts& counts, std::FILE* err) {
    std::fprintf(err,
                 "sorvane: %lld lines, %lld rows, %lld checksum failures, %lld bad dates or times, "
                 "%lld unknown codes, %lld values dropped, %lld rows without true wind\n",
                 counts.lines, counts.rows, counts.checksum_failures, counts.bad_times,
                 counts.unknown_codes, counts.dropped_values, counts.rows_without_wind);
}
