// cb_record: one line of an EM120 centre-beam depth stream, held exactly as
// read, with the depth decoded from it and a flag that says whether the depth
// is usable.
//
// A depth record is a line whose first character is a digit: columns 1-25 are
// a leading field carried through untouched, everything after column 25 is the
// depth (optional blanks or tabs, an optional '-', digits with at most one
// decimal point, nothing after them). Any other line (headers, comments) is a
// record without a valid depth and comes out unchanged.
//
// The line is kept byte for byte, NUL bytes included, so that it is written
// back whole; a NUL in the depth field makes the depth unreadable. A carriage
// return ending the line (a file with DOS line ends) is not part of the depth,
// but stays in the line.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>

class cb_record {
public:
    cb_record();
    explicit cb_record(const char* line);
    cb_record(const cb_record& other);
    cb_record& operator=(const cb_record& other);
    ~cb_record();

    void populate(const char* line);
    void populate(const char* line, std::size_t length);   // the line may hold NUL bytes

    float get_depth() const;
    bool is_valid() const;
    void validate();
    void invalidate();
    const char* get_ascii_record() const;   // the line as read, or null

    bool operator==(const cb_record& other) const;
    bool operator>(const cb_record& other) const;

    friend std::ostream& operator<<(std::ostream& os, const cb_record& record);

private:
    void parse_asc_record(const char* line, std::size_t length);
    void copy_cb_record(const cb_record& other);
    void kill_cb_record();

    char* ascii_record;
    std::size_t length;   // of the text, which may hold NUL bytes; 0 without a text
    float depth;
    bool valid_depth;
};

// Reads one whole line, of any length (the newline is consumed, not stored),
// and parses it. On a failed read the record is left as it was.
std::istream& operator>>(std::istream& is, cb_record& record);

// A record that begins with a digit but has no usable depth is commented out
// with '#'; the text follows with a newline. A record without text writes nothing.
std::ostream& operator<<(std::ostream& os, const cb_record& record);

// A depth or option value: optional leading blanks or tabs, an optional '-',
// then digits with at most one '.', and nothing else.
bool isnumber(const char* s);
bool isnumber(char ch);
