// Dating, sifting and resampling of fixes: the midnight roll-over, dates
// carried backwards, a log without any date, one fix for the GGA and RMC of a
// second, the drops and their counts, and the written positions between fixes,
// on whole multiples of the interval, smoothed and across gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "checked_sentence.h"
#include "fixes.h"
#include "resample.h"

namespace {

using navimport::Counts;
using navimport::Fix;
using navimport::LogReader;

// A GGA at hhmmss, latitude 36 N plus `north_m` metres, longitude 28 W.
std::string gga(const char* hhmmss, double north_m = 0.0, int quality = 1) {
    const double minutes = north_m / 1852.0;
    char body[128];
    std::snprintf(body, sizeof body, "GPGGA,%s,36%07.4f,N,02800.0000,W,%d,08,0.9,1,M,1,M,,", hhmmss, minutes, quality);
    return checked(body);
}

std::string rmc(const char* hhmmss, const char* ddmmyy, double north_m = 0.0) {
    char body[128];
    std::snprintf(body, sizeof body, "GPRMC,%s,A,36%07.4f,N,02800.0000,W,0,0,%s,,", hhmmss, north_m / 1852.0, ddmmyy);
    return checked(body);
}

constexpr std::int64_t sep10 = 842313600;   // 1996-09-10 00:00:00 UTC
constexpr std::int32_t sep10_day = 842313600 / 86400;

struct Imported {
    std::vector<Fix> fixes;
    Counts counts;
    bool dated = false;
};

Imported import(const std::vector<std::string>& lines, std::optional<std::int32_t> day = std::nullopt,
           double knots = 30.0) {
    LogReader r;
    for (const std::string& l : lines) r.line(l);
    Imported out;
    out.dated = navimport::date_events(r.events(), day);
    out.counts = r.counts();
    if (out.dated) out.fixes = navimport::select_fixes(r.events(), knots, out.counts);
    return out;
}

std::vector<std::int64_t> seconds(const std::vector<Fix>& f) {
    std::vector<std::int64_t> t;
    for (const Fix& x : f) t.push_back(x.t_ms / 1000);
    return t;
}

TEST(Dating, GgaAloneRollsOverAtMidnightFromTheGivenDay) {
    const Imported r = import({gga("235958"), gga("235959"), gga("000000"), gga("000001")}, sep10_day);
    ASSERT_TRUE(r.dated);
    EXPECT_EQ(seconds(r.fixes), (std::vector<std::int64_t>{sep10 + 86398, sep10 + 86399, sep10 + 86400, sep10 + 86401}));
}

TEST(Dating, WithoutAnyDateTheLogCannotBeDated) {
    EXPECT_FALSE(import({gga("120000"), gga("120001")}).dated);
    // An RMC marked invalid carries no date either.
    EXPECT_FALSE(import({gga("120000"), checked("GPRMC,120001,V,,,,,,,100996,,,N")}).dated);
}

TEST(Dating, SentencesBeforeTheFirstDateAreDatedBackwards) {
    // The GGA just before midnight belongs to the day before the RMC's date.
    const Imported r = import({gga("235958"), gga("235959"), rmc("000000", "110996", 1.0), gga("000001", 2.0)});
    ASSERT_TRUE(r.dated);
    EXPECT_EQ(seconds(r.fixes), (std::vector<std::int64_t>{sep10 + 86398, sep10 + 86399, sep10 + 86400, sep10 + 86401}));
}

TEST(Dating, TheLogsOwnDateWinsOverTheGivenOne) {
    const Imported r = import({gga("120000"), rmc("120001", "110996"), gga("120002")}, sep10_day);
    EXPECT_EQ(seconds(r.fixes), (std::vector<std::int64_t>{sep10 + 43200, sep10 + 86400 + 43201, sep10 + 86400 + 43202}))
        << "the GGA before the RMC is dated by -d, the rest by the RMC";
}

TEST(Sifting, EachDropIsCountedByItsReason) {
    const Imported r = import({
        gga("120000"), rmc("120000", "100996"),   // one fix from the two sentences of a second
        gga("120001", 5.0),
        gga("120002", 0.0, 0),                    // receiver: invalid
        gga("120003", 15.0),
        gga("120003", 15.0),                      // the same second again
        gga("120002", 10.0),                      // earlier than the last kept
        gga("120004", 3000.0),                    // wild: 3 km in a second
        gga("120005", 25.0),
    });
    EXPECT_EQ(seconds(r.fixes), (std::vector<std::int64_t>{sep10 + 43200, sep10 + 43201, sep10 + 43203, sep10 + 43205}));
    EXPECT_EQ(r.counts.same_second, 1);
    EXPECT_EQ(r.counts.invalid, 1);
    EXPECT_EQ(r.counts.not_later, 2);
    EXPECT_EQ(r.counts.too_fast, 1);
    EXPECT_EQ(r.counts.kept, 4);
    EXPECT_EQ(r.counts.lone, 0);
}

TEST(Sifting, AWildFirstFixDoesNotDecideTheTrack) {
    const Imported r = import({gga("120000", 5000.0), gga("120001"), gga("120002", 5.0), gga("120003", 10.0)}, sep10_day);
    EXPECT_EQ(seconds(r.fixes), (std::vector<std::int64_t>{sep10 + 43201, sep10 + 43202, sep10 + 43203}));
    EXPECT_EQ(r.counts.too_fast, 1);
}

TEST(Sifting, TheSpeedLimitIsAnOption) {
    // 100 m in 10 s is 19.4 knots.
    const std::vector<std::string> log = {gga("120000"), gga("120010", 100.0), gga("120020", 200.0)};
    EXPECT_EQ(import(log, sep10_day, 20.0).fixes.size(), 3u);
    const Imported slow = import(log, sep10_day, 19.0);
    EXPECT_EQ(slow.counts.kept, 0);
    EXPECT_EQ(slow.counts.too_fast, 2) << "each fix refuted the one before it";
    EXPECT_EQ(slow.counts.lone, 1);
}

TEST(Sifting, AFixAfterALongBreakStartsAgainWhenTheNextAgrees) {
    // The receiver jumps 5 km and stays there: after a minute the new track is taken.
    std::vector<std::string> log = {gga("120000"), gga("120001", 1.0)};
    char t[16];
    for (int s = 2; s <= 80; ++s) {
        std::snprintf(t, sizeof t, "1200%02d", s);
        if (s >= 60) std::snprintf(t, sizeof t, "1201%02d", s - 60);
        log.push_back(gga(t, 5000.0 + s));
    }
    const Imported r = import(log, sep10_day);
    EXPECT_GT(r.counts.kept, 2);
    EXPECT_EQ(r.fixes.back().t_ms / 1000, sep10 + 43280);
}

// Fixes on a line: latitude rises 1e-5 degree a second from 36 N, longitude fixed.
std::vector<Fix> line_fixes(std::int64_t from_s, std::int64_t to_s, std::int64_t step_s) {
    std::vector<Fix> f;
    for (std::int64_t t = from_s; t <= to_s; t += step_s)
        f.push_back({t * 1000, 36.0 + 1e-5 * static_cast<double>(t - from_s), -28.0});
    return f;
}

double lat_of(const records::NavRecord& r) { return records::latitude(r.pos); }

TEST(Resample, EveryKeptFixOrOnWholeMultiplesOfTheInterval) {
    const std::vector<Fix> f = line_fixes(sep10 + 10, sep10 + 250, 30);
    const auto every = navimport::resample(f, {});
    ASSERT_EQ(every.size(), f.size());
    const auto minutes = navimport::resample(f, {0.0, 60});
    ASSERT_EQ(minutes.size(), 4u);
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        const std::int64_t t = sep10 + 60 * static_cast<std::int64_t>(i + 1);
        EXPECT_EQ(minutes[i].time, t);
        // Interpolated between the fixes on either side, to the file's 0.0001 minute.
        EXPECT_NEAR(lat_of(minutes[i]), 36.0 + 1e-5 * static_cast<double>(t - sep10 - 10), 1e-6 / 60.0);
    }
}

TEST(Resample, NeverAcrossAGap) {
    std::vector<Fix> f = line_fixes(sep10, sep10 + 100, 1);
    const std::vector<Fix> later = line_fixes(sep10 + 300, sep10 + 400, 1);
    f.insert(f.end(), later.begin(), later.end());
    const auto plain = navimport::resample(f, {0.0, 60});
    std::vector<std::int32_t> times;
    for (const auto& r : plain) times.push_back(r.time);
    EXPECT_EQ(times, (std::vector<std::int32_t>{sep10, sep10 + 60, sep10 + 300, sep10 + 360}));
    // Smoothing bridges three widths: the 200 s with sigma 70, not with sigma 30.
    EXPECT_EQ(navimport::resample(f, {30.0, 60}).size(), 4u);
    EXPECT_EQ(navimport::resample(f, {70.0, 60}).size(), 7u);
    const auto gaps = navimport::gaps(f);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].from_ms, (sep10 + 100) * 1000);
    EXPECT_EQ(gaps[0].to_ms, (sep10 + 300) * 1000);
}

TEST(Resample, SmoothingKeepsAStraightTrackAndTakesOutNoise) {
    // On a straight track at constant speed the fit is exact, at the ends too.
    const std::vector<Fix> f = line_fixes(sep10, sep10 + 600, 1);
    for (const auto& r : navimport::resample(f, {30.0, 60}))
        EXPECT_NEAR(lat_of(r), 36.0 + 1e-5 * static_cast<double>(r.time - sep10), 1e-6 / 60.0) << r.time;
    // Noise of +-10 m, alternating, averages out.
    std::vector<Fix> noisy = f;
    for (std::size_t i = 0; i < noisy.size(); ++i) noisy[i].lat += (i % 2 == 0 ? 10.0 : -10.0) / 111120.0;
    for (const auto& r : navimport::resample(noisy, {30.0, 60}))
        EXPECT_NEAR(lat_of(r), 36.0 + 1e-5 * static_cast<double>(r.time - sep10), 1.0 / 111120.0) << r.time;
}

TEST(Resample, AcrossTheDateLineTheShortWayRound) {
    std::vector<Fix> f;
    for (int s = 0; s <= 120; ++s) f.push_back({(sep10 + s) * 1000, 0.0, -179.9995 - 1e-5 * s});
    for (Fix& x : f)
        if (x.lon < -180.0) x.lon += 360.0;
    for (const auto& r : navimport::resample(f, {20.0, 60})) {
        double want = -179.9995 - 1e-5 * static_cast<double>(r.time - sep10);
        if (want < -180.0) want += 360.0;
        EXPECT_NEAR(records::longitude(r.pos), want, 1e-6) << r.time;
    }
}

TEST(Resample, FastReceiversGiveTheFirstFixOfEachSecond) {
    std::vector<Fix> f;
    for (int k = 0; k < 10; ++k) f.push_back({(sep10 * 1000) + 200 * k, 36.0 + 1e-6 * k, -28.0});
    const auto out = navimport::resample(f, {});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].time, sep10);
    EXPECT_EQ(out[1].time, sep10 + 1);
    EXPECT_NEAR(lat_of(out[1]), 36.0 + 5e-6, 1e-7);
}

}  // namespace
