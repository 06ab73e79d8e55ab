// Timing of the reference field: one geomag evaluation (degree 13 model) and
// one fieldx call while the ship stays in its cell, plus a track that crosses
// cells. Then a synthetic cruise dated 2026 run in both reference modes: the
// mean difference of the magnetic anomaly (value minus field) between them.
//
// Reads the coefficient files from $TOLVARD_MAGFLD (run.sh points it at
// data/magfld).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "geomag.h"
#include "stop.h"

namespace {

using clock_type = std::chrono::steady_clock;

double ns_since(clock_type::time_point t0, std::int64_t n) {
    const auto dt = std::chrono::duration<double, std::nano>(clock_type::now() - t0).count();
    return dt / static_cast<double>(n);
}

volatile float sink = 0.0f;

void time_geomag(const char* what, float date, std::int32_t magref) {
    geomag_reset();
    const std::int64_t n = 200000;
    float f = 0.0f;
    float lat = -80.0f, lon = 0.5f, d = date;
    geomag(lat, lon, d, f, magref);   // load the model outside the timing
    const auto t0 = clock_type::now();
    for (std::int64_t i = 0; i < n; ++i) {
        lat = -80.0f + static_cast<float>(i % 1601) * 0.1f;
        lon = static_cast<float>(i % 3599) * 0.1f;
        geomag(lat, lon, d, f, magref);
        sink = sink + f;
    }
    std::printf("%-46s %10.1f ns\n", what, ns_since(t0, n));
}

void time_fieldx_in_cell() {
    fieldx_reset();
    geomag_reset();
    const std::int64_t n = 10000000;
    float yr = 2001.0f, field = 0.0f;
    fieldx(45.5f, -20.5f, yr, field);
    fieldx(45.5f, -20.5f, yr, field);
    const std::int64_t before = geomag_evaluations();
    const auto t0 = clock_type::now();
    for (std::int64_t i = 0; i < n; ++i) {
        const float frac = static_cast<float>(i % 1000) * 0.000999f;
        fieldx(45.0f + frac, -20.999f + frac, yr, field);
        sink = sink + field;
    }
    std::printf("%-46s %10.1f ns   (model evaluations: %lld)\n", "fieldx inside one cell",
                ns_since(t0, n), static_cast<long long>(geomag_evaluations() - before));
}

void time_fieldx_track() {
    fieldx_reset();
    geomag_reset();
    // A ship at 10 knots, one value a minute, on a course of 045: about
    // 0.118 degrees of latitude per hour; 10 days.
    const std::int64_t n = 14400;
    float yr = 2001.0f, field = 0.0f;
    const std::int64_t before = geomag_evaluations();
    const auto t0 = clock_type::now();
    for (std::int64_t i = 0; i < n; ++i) {
        const float h = static_cast<float>(i) / 60.0f;
        fieldx(30.0f + 0.118f * h, -40.0f + 0.136f * h, yr, field);
        sink = sink + field;
    }
    std::printf("%-46s %10.1f ns   (model evaluations: %lld in %lld calls)\n",
                "fieldx along a 10-day track, one call a minute", ns_since(t0, n),
                static_cast<long long>(geomag_evaluations() - before), static_cast<long long>(n));
}

struct Leg {
    const char* name;
    float lat0, lon0, lat1, lon1;
};

// Ten days in June 2026, one value a minute along a straight leg. The anomaly
// is the measured value minus the field, so the difference of the anomalies
// (date mode minus 2001.0 mode) is the 2001.0 field minus the 2026 one.
// The field along the leg in one mode, one value a minute for ten days.
std::vector<float> along(const Leg& leg, std::int32_t magref) {
    fieldx_reset();
    geomag_reset();
    const std::int64_t n = 14400;
    std::vector<float> fields;
    for (std::int64_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const float lat = leg.lat0 + (leg.lat1 - leg.lat0) * t;
        const float lon = leg.lon0 + (leg.lon1 - leg.lon0) * t;
        // Day of the year 152 (1 June) onwards.
        float yr = 2026.0f + (151.0f + static_cast<float>(i / 1440)) / 365.0f;
        float f = 0.0f;
        fieldx(lat, lon, yr, f, magref);
        fields.push_back(f);
    }
    return fields;
}

// The anomaly is the measured value minus the field, so the difference of the
// anomalies (date mode minus 2001.0 mode) is the 2001.0 field minus the 2026 one.
void cruise_2026(const Leg& leg) {
    const std::vector<float> f2001 = along(leg, magref_2001);
    const std::vector<float> fdate = along(leg, magref_date);
    double sum = 0.0, lo = 1e30, hi = -1e30;
    for (std::size_t i = 0; i < f2001.size(); ++i) {
        const double d = static_cast<double>(f2001[i]) - static_cast<double>(fdate[i]);
        sum += d;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    std::printf("  %-38s mean %8.1f nT   (from %7.1f to %7.1f)\n", leg.name,
                sum / static_cast<double>(f2001.size()), lo, hi);
}

} // namespace

int main() {
    try {
        std::printf("cost per call:\n");
        time_geomag("geomag, igrf2000 at 2001.0", 2001.0f, magref_2001);
        time_geomag("geomag, date mode, igrf2025 at 2026.4", 2026.4f, magref_date);
        time_fieldx_in_cell();
        time_fieldx_track();
        std::printf("synthetic cruise, June 2026, anomaly (date mode) - anomaly (2001.0 mode):\n");
        const Leg legs[] = {
            {"North Atlantic 60N 30W - 45N 10W", 60.0f, -30.0f, 45.0f, -10.0f},
            {"Equatorial Pacific 0N 150W - 5S 110W", 0.0f, -150.0f, -5.0f, -110.0f},
            {"Southern Ocean 55S 20E - 60S 60E", -55.0f, 20.0f, -60.0f, 60.0f},
        };
        for (const Leg& leg : legs) cruise_2026(leg);
    } catch (const Stop& s) {
        return s.status;
    }
    return 0;
}
