// Pedigree lines cut into records and joined again.
#include "pedigree_record.h"

namespace records {

namespace {

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::string pedigree_line(std::string_view key, std::string_view text, std::size_t reclen) {
    const std::string_view k = trim_right(key);
    const std::string_view t = trim_right(text);
    if (k.size() >= reclen) return {};
    const std::size_t per_record = reclen - k.size();
    std::string out;
    std::size_t from = 0;
    do {
        std::string rec(k);
        rec += t.substr(from, per_record);
        rec.resize(reclen, ' ');
        out += rec;
        from += per_record;
    } while (from < t.size());
    return out;
}

PedigreePiece split_pedigree(std::string_view rec) {
    // Keys are short ("##FT:", "##IN1:", "##*end"): look for the colon among
    // the first 8 bytes only, so that a colon in the text is never taken for it.
    std::size_t end = rec.substr(0, 8).find(':');
    if (end != std::string_view::npos) {
        ++end;
    } else {
        end = rec.find(' ');
        if (end == std::string_view::npos) end = rec.size();
    }
    return {rec.substr(0, end), rec.substr(end)};
}

void PedigreeReader::add(std::string_view rec) {
    const PedigreePiece p = split_pedigree(rec);
    const std::string_view text = trim_right(p.text);
    // A record of key and blanks is an empty line of its own: a line's last
    // record always ends in text.
    const bool has_text = !text.empty();
    if (last_full_ && has_text && !lines_.empty() && lines_.back().key == p.key) {
        lines_.back().text += text;
    } else {
        lines_.push_back({std::string(p.key), std::string(text)});
    }
    last_full_ = !p.text.empty() && p.text.back() != ' ';
}

}  // namespace records
