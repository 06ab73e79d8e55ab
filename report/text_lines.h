// The lines of another program's text output, as the readers here take them.
#pragma once

#include <cstddef>
#include <string_view>

namespace mrgreport {

// `s` without blanks and tabs at either end, nor the CR of a CR LF line end.
inline std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Hands out the lines of a text one at a time, each without its '\n'. A last
// line without one is a line too; an empty text has none.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line) {
        if (from_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', from_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(from_, end - from_);
        from_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    std::size_t from_ = 0;
};

}  // namespace mrgreport
