// cb_record: parsing, copying and writing one centre-beam depth line.
//
// The record owns its copy of the line; copies duplicate it, so a record
// taken off the input list stays intact after the list releases its node.
#include "cb_record.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Columns 1-25 hold the leading field; the depth is everything after it.
constexpr std::size_t leading_field_width = 25;

// A terminated copy of length bytes, NUL bytes among them included.
char* copy_text(const char* text, std::size_t length) {
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

} // namespace

bool isnumber(char ch) {
    return ch >= '0' && ch <= '9';
}

bool isnumber(const char* s) {
    if (s == nullptr) return false;
    const std::size_t n = std::strlen(s);
    std::size_t i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < n && s[i] == '-') ++i;
    // Nothing left: empty, blanks only, or a lone '-'.
    if (i >= n) return false;
    bool seen_point = false;
    for (; i < n; ++i) {
        if (isnumber(s[i])) continue;
        if (s[i] == '.' && !seen_point) {
            seen_point = true;
            continue;
        }
        return false;
    }
    // A lone "." or "-." passes, and reads as depth 0.
    return true;
}

cb_record::cb_record() : ascii_record(nullptr), length(0), depth(0.0f), valid_depth(false) {}

cb_record::cb_record(const char* line) : ascii_record(nullptr), length(0), depth(0.0f), valid_depth(false) {
    populate(line);
}

cb_record::cb_record(const cb_record& other)
    : ascii_record(nullptr), length(0), depth(0.0f), valid_depth(false) {
    copy_cb_record(other);
}

cb_record& cb_record::operator=(const cb_record& other) {
    copy_cb_record(other);
    return *this;
}

cb_record::~cb_record() {
    kill_cb_record();
}

void cb_record::populate(const char* line) {
    parse_asc_record(line, line != nullptr ? std::strlen(line) : 0);
}

void cb_record::populate(const char* line, std::size_t line_length) {
    parse_asc_record(line, line_length);
}

void cb_record::parse_asc_record(const char* line, std::size_t line_length) {
    kill_cb_record();
    if (line == nullptr) return;
    ascii_record = copy_text(line, line_length);
    length = line_length;
    if (!isnumber(ascii_record[0])) return;

    if (length <= leading_field_width) return;   // an empty depth field
    char* const depth_field = ascii_record + leading_field_width;
    std::size_t field_length = length - leading_field_width;
    // The carriage return of a DOS line end is cut off for the reading only
    // and put back: the line is written as it came.
    const bool carriage_return = depth_field[field_length - 1] == '\r';
    if (carriage_return) depth_field[--field_length] = '\0';
    if (std::memchr(depth_field, '\0', field_length) == nullptr && isnumber(depth_field)) {
        depth = static_cast<float>(std::atof(depth_field));
        valid_depth = true;
    }
    if (carriage_return) depth_field[field_length] = '\r';
}

void cb_record::copy_cb_record(const cb_record& other) {
    // Also what keeps self-assignment from releasing the text it is about to copy.
    if (*this == other) return;
    kill_cb_record();
    if (other.ascii_record != nullptr) ascii_record = copy_text(other.ascii_record, other.length);
    length = other.length;
    depth = other.depth;
    valid_depth = other.valid_depth;
}

void cb_record::kill_cb_record() {
    delete[] ascii_record;
    ascii_record = nullptr;
    length = 0;
    depth = 0.0f;
    valid_depth = false;
}

float cb_record::get_depth() const {
    return depth;
}

bool cb_record::is_valid() const {
    return valid_depth;
}

void cb_record::validate() {
    valid_depth = true;
}

void cb_record::invalidate() {
    valid_depth = false;
}

const char* cb_record::get_ascii_record() const {
    return ascii_record;
}

bool cb_record::operator==(const cb_record& other) const {
    if (ascii_record == nullptr && other.ascii_record == nullptr)
        return depth == other.depth && valid_depth == other.valid_depth;
    if (ascii_record == nullptr || other.ascii_record == nullptr) return false;
    return length == other.length && std::memcmp(ascii_record, other.ascii_record, length) == 0 &&
           depth == other.depth &&
           valid_depth == other.valid_depth;
}

bool cb_record::operator>(const cb_record& other) const {
    return depth > other.depth;
}

std::istream& operator>>(std::istream& is, cb_record& record) {
    // Lines are taken whole whatever their length: a long line must neither be
    // cut nor end the stream early. The buffer is kept between calls so that a
    // stream of records costs no allocation per line here.
    thread_local std::string line;
    if (std::getline(is, line)) record.populate(line.data(), line.size());
    return is;
}

std::ostream& operator<<(std::ostream& os, const cb_record& record) {
    if (record.ascii_record == nullptr) return os;
    if (!record.valid_depth && isnumber(record.ascii_record[0])) os << '#';
    // No flush per record: the filter writes a whole stream at once and
    // checks it when it has flushed at the end.
    os.write(record.ascii_record, static_cast<std::streamsize>(record.length));
    os << '\n';
    return os;
}
