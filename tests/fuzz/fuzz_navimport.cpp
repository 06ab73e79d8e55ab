// links: navimport_routines
// navimport's parser and the stages after it. The first byte chooses:
//   0  one line given to the sentence decoder, whose result is checked against
//      what the line holds (checksum, ranges of every decoded field);
//   1  a whole log: lines counted and decoded, dated (the second byte, when
//      odd, gives a first day), sifted with a speed limit and resampled with a
//      smoothing width and an interval from the next bytes; every sentence
//      must be accounted for once and the written times must rise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixes.h"
#include "nmea.h"
#include "resample.h"
#include "utc.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void one_line(std::string_view line) {
    const navimport::Sentence s = navimport::parse_sentence(line);
    std::string_view text = line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const std::size_t dollar = text.find('$');
    if (dollar == std::string_view::npos) {
        check(s.kind == navimport::Kind::no_sentence);
        return;
    }
    const std::string_view body = text.substr(dollar + 1);
    const std::size_t star = body.find('*');
    if (star != std::string_view::npos) {
        unsigned sum = 0;
        for (std::size_t i = 0; i < star; ++i) sum ^= static_cast<unsigned char>(body[i]);
        std::string_view tail = body.substr(star + 1);
        while (!tail.empty() && (tail.back() == ' ' || tail.back() == '\t')) tail.remove_suffix(1);
        const bool good = tail.size() == 2 && hex(tail[0]) >= 0 && hex(tail[1]) >= 0 &&
                          static_cast<unsigned>(hex(tail[0]) * 16 + hex(tail[1])) == sum;
        check((s.kind == navimport::Kind::bad_checksum) == !good);
        check(s.checksum == good);
    } else {
        check(s.kind != navimport::Kind::bad_checksum && !s.checksum);
    }
    if (s.has_time) check(s.tod_ms >= 0 && s.tod_ms < 86400000);
    if (s.has_position) check(s.lat >= -90.0 && s.lat <= 90.0 && s.lon >= -180.0 && s.lon < 180.0);
    if (s.has_date) check(records::valid_date(s.year, s.month, s.day));
    if (s.valid && (s.kind == navimport::Kind::gga || s.kind == navimport::Kind::rmc))
        check(s.has_time && s.has_position);
}

void whole_log(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return;
    std::optional<std::int32_t> day;
    if (data[0] % 2 == 1) day = 9000 + data[0];
    navimport::ResampleOptions o;
    o.sigma_s = data[1] % 4 == 0 ? 0.0 : static_cast<double>(data[1]) / 8.0;
    o.interval_s = data[2] % 5 == 0 ? 0 : data[2] % 120;
    const double knots = 1.0 + data[3];
    navimport::LogReader reader;
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t nl = text.find('\n', from);
        if (nl == std::string_view::npos) nl = text.size();
        reader.line(text.substr(from, nl - from));
        from = nl + 1;
    }
    navimport::Counts& c = reader.counts();
    check(c.gga + c.rmc + c.zda + c.other + c.no_sentence + c.bad_checksum + c.malformed == c.lines);
    if (!navimport::date_events(reader.events(), day)) return;
    const std::vector<navimport::Fix> fixes = navimport::select_fixes(reader.events(), knots, c);
    check(c.gga + c.rmc == c.same_second + c.invalid + c.out_of_range + c.not_later + c.too_fast + c.lone + c.kept);
    check(static_cast<std::int64_t>(fixes.size()) == c.kept);
    for (std::size_t i = 1; i < fixes.size(); ++i) check(fixes[i].t_ms > fixes[i - 1].t_ms);
    const std::vector<records::NavRecord> recs = navimport::resample(fixes, o);
    for (std::size_t i = 1; i < recs.size(); ++i) check(recs[i].time > recs[i - 1].time);
    for (const records::NavRecord& r : recs) {
        check(r.pos.nlatmn >= 0 && r.pos.nlatmn <= 10800 && r.pos.nlatpm >= 0 && r.pos.nlatpm <= 9999);
        check(r.pos.nlonmn >= 0 && r.pos.nlonmn < 21600 && r.pos.nlonpm >= 0 && r.pos.nlonpm <= 9999);
        if (o.interval_s > 0) check(r.time % o.interval_s == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (data[0] % 2 == 0) one_line(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    else whole_log(data + 1, size - 1);
    return 0;
}
