// Day split of a gravity meter log and the join of the days' gravity series.
// The log's first field is Unix seconds, read as the filter reads it (a
// number at the start of the field, anything else reading 0).
#include "gravday.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stop.h"
#include "tolts_layout.h"
#include "utc.h"

namespace underway {

namespace {

constexpr double void_val = -999.0;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The first three fields of a log line as the filter reads them: at most 499
// characters of the line, up to a NUL, split at blanks, 79 characters a field.
int fields_of(std::string_view line, std::string f[3]) {
    line = line.substr(0, std::min<std::size_t>(line.size(), 499));
    const std::size_t nul = line.find('\0');
    if (nul != std::string_view::npos) line = line.substr(0, nul);
    std::size_t p = 0;
    int n = 0;
    for (; n < 3; ++n) {
        while (p < line.size() && blank(line[p])) ++p;
        if (p >= line.size()) break;
        const std::size_t start = p;
        while (p < line.size() && !blank(line[p])) ++p;
        f[n] = std::string(line.substr(start, std::min<std::size_t>(p - start, 79)));
    }
    return n;
}

double number(const std::string& token, bool* is_number) {
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    *is_number = end != token.c_str();
    return *is_number ? v : 0.0;
}

struct Reading {
    std::size_t offset;   // byte where its line starts
    std::size_t line;     // its line number in the log, from 0
    double placed;        // its second as the filter places it over the whole log
    bool clean;           // a run starting here places it, and all after it, the same
};

}  // namespace

std::vector<LogDay> split_log_days(std::string_view log, std::size_t margin, std::size_t lookback) {
    // Follow the filter's read over the whole log.
    std::vector<Reading> readings;
    double v0old = void_val;
    std::size_t pos = 0, line = 0;
    for (; pos < log.size(); ++line) {
        std::size_t end = log.find('\n', pos);
        end = end == std::string_view::npos ? log.size() : end + 1;
        std::string f[3];
        fields_of(log.substr(pos, end - pos), f);
        bool ok = false;
        const double t = number(f[0], &ok);
        if (ok && std::isfinite(t) && t >= -2147483648.0 && t <= 2147483647.0) {
            bool dummy = false;
            const double vms = number(f[1], &dummy);
            double v0 = t;
            if (vms > 500.0) v0 = v0 + 1.0;
            if (vms > 500.0 && v0 > v0old + 1.0) v0 = v0 - 1.0;
            if (vms < 500.0 && v0 == v0old) v0 = v0 + 1.0;
            if (v0 == v0old || v0 < v0old) v0 = v0old + 1.0;
            if (v0old == void_val) v0old = v0 - 1.0;
            bool copied = false;
            if (v0 > v0old + 172800.0) {
                v0 = v0old + 1.0;
                copied = true;
            }
            // A fresh run leaves its first reading at the second it reads.
            readings.push_back(Reading{pos, line, v0, !copied && v0 == t});
            v0old = v0;
        }
        pos = end;
    }

    std::vector<LogDay> days;
    std::vector<std::size_t> first;   // each day's first reading
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const auto d = static_cast<std::int64_t>(std::floor(readings[i].placed / 86400.0));
        if (days.empty() || d != days.back().day) {
            days.push_back(LogDay{d, 0, 0, 0, false, 0});
            first.push_back(i);
        }
        days.back().readings++;
    }
    for (std::size_t k = 0; k < days.size(); ++k) {
        LogDay& d = days[k];
        const std::size_t own_first = first[k];
        const std::size_t own_end = own_first + d.readings;
        std::size_t start = own_first > margin ? own_first - margin : 0;
        const std::size_t limit = start > lookback ? start - lookback : 0;
        std::size_t s = start;
        while (s > limit && !readings[s].clean) --s;
        if (s == 0 || readings[s].clean) {
            start = s;
        } else {
            d.fresh_start = true;
        }
        // The first day takes the lines before its first reading too.
        d.begin = start == 0 ? 0 : readings[start].offset;
        d.first_line = start == 0 ? 0 : readings[start].line;
        const std::size_t stop_at = std::min(own_end + margin, readings.size());
        d.end = stop_at == readings.size() ? log.size() : readings[stop_at].offset;
    }
    return days;
}

std::string own_day_messages(std::string_view messages, const LogDay& day, std::set<std::string>& seen) {
    // Messages that name a whole-minute sample by its time, and messages that
    // name a log line by the filter's line counter.
    static const char* const by_time[] = {"time gap at: ", "void-value at: "};
    static const char* const by_line[] = {"Wild count at record i= ", "huge time gap at record, v0, v0old: ",
                                          "v1 = void_val, i = "};
    std::string kept;
    std::size_t pos = 0;
    while (pos < messages.size()) {
        std::size_t end = messages.find('\n', pos);
        if (end == std::string_view::npos) end = messages.size();
        const std::string line(messages.substr(pos, end - pos));
        pos = end + 1;
        bool keep = true;
        bool done = false;
        for (const char* p : by_time) {
            if (line.rfind(p, 0) == 0) {
                const double t = std::atof(line.c_str() + std::strlen(p));
                keep = static_cast<std::int64_t>(std::floor(t / 86400.0)) == day.day;
                done = true;
            }
        }
        for (const char* p : by_line) {
            if (!done && line.rfind(p, 0) == 0) {
                const long long i = std::atoll(line.c_str() + std::strlen(p));
                keep = seen.insert(std::string(p) + std::to_string(static_cast<long long>(day.first_line) + i)).second;
                done = true;
            }
        }
        if (!done) keep = seen.insert(line).second;
        if (keep) kept += line + "\n";
    }
    return kept;
}

std::string day_name(std::int64_t day) {
    const records::UtcTime u = records::utc_fields(day * 86400);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", u.year, u.month, u.day);
    return buf;
}

std::string day_tag(std::int64_t day) {
    return day_name(day).substr(2);
}

namespace {

struct SeriesParts {
    std::string header;               // the comment lines before the first data line
    std::vector<std::string_view> lines;   // data lines, without their newline
};

SeriesParts cut_series(std::string_view s, const std::string& what) {
    SeriesParts parts;
    std::size_t pos = 0;
    bool in_header = true;
    bool ended = false;
    while (pos < s.size()) {
        std::size_t end = s.find('\n', pos);
        if (end == std::string_view::npos) stop(what + ": the series does not end with a whole line");
        const std::string_view line = s.substr(pos, end - pos);
        pos = end + 1;
        if (ended) stop(what + ": text after the end line");
        if (in_header && !line.empty() && line[0] == '#') {
            parts.header.append(line).push_back('\n');
            continue;
        }
        in_header = false;
        if (line == tolts::end_marker) {
            ended = true;
        } else if (line.empty()) {
            continue;   // the blank line before the end line of a series without values
        } else if (line.size() < 7 || line[6] != 'g') {
            stop(what + ": not a gravity series data line: \"" + std::string(line.substr(0, 79)) + "\"");
        } else {
            parts.lines.push_back(line);
        }
    }
    if (!ended) stop(what + ": the series has no end line");
    return parts;
}

int two(std::string_view s, std::size_t at) {
    if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return -1;
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

}  // namespace

std::string join_day_series(const std::vector<std::int64_t>& days, const std::vector<std::string>& outputs) {
    std::string joined;
    std::vector<std::string_view> kept;
    std::vector<SeriesParts> parts;
    parts.reserve(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        parts.push_back(cut_series(outputs[i], "gravity series of " + day_name(days[i])));
        const std::string tag = day_tag(days[i]);
        for (std::string_view line : parts.back().lines)
            if (line.substr(0, 6) == tag) kept.push_back(line);
    }
    if (!parts.empty()) joined = parts.front().header;
    // Every minute once and in order: each value's day and minute must come
    // after the one before it.
    long long previous = -1;
    for (std::string_view line : kept) {
        const int yy = two(line, 0);
        const long long date = (yy < 50 ? 2000 + yy : 1900 + yy) * 10000LL + two(line, 2) * 100 + two(line, 4);
        for (std::size_t g = 7; g + 4 <= line.size() && g < 79; g += 12) {
            const int hh = two(line, g), mm = two(line, g + 2);
            if (hh < 0 || mm < 0) break;
            const long long t = date * 10000 + hh * 100 + mm;
            if (t <= previous)
                stop("joined gravity series: the value at " + std::string(line.substr(0, 6)) + " " +
                     std::string(line.substr(g, 4)) + " does not follow the one before it");
            previous = t;
        }
    }
    if (kept.empty()) {
        joined += "\n";
    } else {
        for (std::string_view line : kept) joined.append(line).push_back('\n');
    }
    joined.append(tolts::end_marker).push_back('\n');
    return joined;
}

std::size_t count_series_values(std::string_view series) {
    std::size_t n = 0, pos = 0;
    while (pos < series.size()) {
        std::size_t end = series.find('\n', pos);
        if (end == std::string_view::npos) end = series.size();
        const std::string_view line = series.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == '#' || line.size() < 8) continue;
        // Each group of 12 columns from column 8 that holds something is a value.
        for (std::size_t g = 7; g < line.size() && g < 79; g += 12)
            if (line[g] != ' ') ++n;
    }
    return n;
}

}  // namespace underway
