// Day split of a gravity meter log and the join of the days' gravity series.
// The log's first field is Unix seconds, read as the filter reads it (a
// number at the start of the field, anything else reading 0).
#include "gravday.h"

#include <cstdlib>
#include <ctime>

#include "stop.h"

namespace underway {

namespace {

// The first whitespace-separated field of a line as a number of seconds; 0
// when it does not start with one.
double first_field(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    const std::string field(line.substr(i, std::min<std::size_t>(j - i, 79)));
    return std::atof(field.c_str());
}

std::int64_t day_of(double t) {
    // Days far outside any cruise (garbled times) are clamped; they then fall
    // in with the day before by the ordering rule.
    if (!(t > 0.0) || t > 4.0e9) return -1;
    return static_cast<std::int64_t>(t / 86400.0);
}

}  // namespace

std::vector<LogDay> split_log_days(std::string_view log, std::size_t margin) {
    std::vector<std::size_t> starts;   // byte offset of every line
    std::vector<LogDay> days;
    std::int64_t current = -1;
    std::size_t pos = 0, line = 0;
    while (pos < log.size()) {
        std::size_t end = log.find('\n', pos);
        end = end == std::string_view::npos ? log.size() : end + 1;
        starts.push_back(pos);
        const std::int64_t d = day_of(first_field(log.substr(pos, end - pos)));
        if (d > current) {
            if (!days.empty()) days.back().last = line;
            current = d;
            days.push_back(LogDay{d, line, 0, 0, 0});
        } else if (days.empty()) {
            // Lines before the first readable time go with the first day.
            days.push_back(LogDay{-1, line, 0, 0, 0});
        }
        pos = end;
        ++line;
    }
    starts.push_back(log.size());
    if (!days.empty()) days.back().last = line;
    // A leading group without a readable time joins the first real day.
    if (days.size() > 1 && days.front().day == -1) {
        days[1].first = days.front().first;
        days.erase(days.begin());
    }
    for (LogDay& d : days) {
        const std::size_t from = d.first > margin ? d.first - margin : 0;
        const std::size_t to = std::min(d.last + margin, line);
        d.begin = starts[from];
        d.end = starts[to];
    }
    return days;
}

std::string day_name(std::int64_t day) {
    const std::time_t t = static_cast<std::time_t>(day * 86400);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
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
        if (line == "## end of tolts file.") {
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
    joined += "## end of tolts file.\n";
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
