// Pedigree records: the header lines at the front of a fixed-record file.
// Each line is a key ("##FT:", "##IN1:", "##*end", ...) and a text; it is cut
// into records of the file's record length, each starting with the key, the
// text without its trailing blanks, the last record blank-filled.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// The records of one pedigree line, concatenated (a multiple of reclen bytes).
// Empty when the key leaves no room for text in a record.
std::string pedigree_line(std::string_view key, std::string_view text, std::size_t reclen);

// A pedigree record split into its key (up to and including the first ":"
// among its first 8 bytes, or up to the first blank for keys without one,
// such as "##*end") and its text.
struct PedigreePiece {
    std::string_view key;
    std::string_view text;
};
PedigreePiece split_pedigree(std::string_view rec);

// Pedigree lines joined again from consecutive records: a record continues
// the line before when it repeats its key, that record's text filled it, and
// it carries text of its own (a record of key and blanks is an empty line).
// Two lines under one key whose first fills its records exactly cannot be
// told from one long line.
struct PedigreeLine {
    std::string key;
    std::string text;   // without trailing blanks
};
class PedigreeReader {
public:
    void add(std::string_view rec);
    const std::vector<PedigreeLine>& lines() const { return lines_; }

private:
    std::vector<PedigreeLine> lines_;
    bool last_full_ = false;
};

}  // namespace records
