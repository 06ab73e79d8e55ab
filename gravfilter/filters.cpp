// filters: the Gaussian kernel, its weighted means (one window, four windows,
// the whole series for the antialias pass) and the running median.
//
// Reads and writes series of meter counts in place or through a static result
// store; nothing else. The weights are exp(-d*d/(s*s)) for the distance d in
// samples, down to the first one below the kernel's smallest weight; a window
// cut by the end of the series is renormalised by the weights it holds. The
// median of a window cut at the ends is the upper middle value of an even
// count, as the exchange sort of small_sort orders it. Every sum is added term
// by term in kernel order, so the fast forms below give the exact bits of the
// direct ones.
#include "filters.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pellum.h"

int make_kernel(double* weights, int s, double min_weight, double* last_weight) {
    const double ss = static_cast<double>(s) * static_cast<double>(s);
    int half_width = 0;
    double w = 1.0;
    for (int k = 0; k < NKERNEL; ++k) {
        const double kk = static_cast<double>(k) * static_cast<double>(k);
        w = std::exp(-kk / ss);
        weights[k] = w;
        half_width = k;
        if (w < min_weight) break;
    }
    *last_weight = w;
    // Centre the half kernel at half_width - 1, then mirror it to the left.
    for (int j = half_width - 1; j >= 0; --j) weights[j + half_width - 1] = weights[j];
    for (int j = 0; j <= half_width - 1; ++j) weights[j] = weights[2 * half_width - 2 - j];
    return half_width;
}

double convolve(const double* array1, const double* weights, int n, double void_value) {
    double sum = 0.0;
    double wsum = 0.0;
    for (int i = 0; i < n; ++i) {
        if (array1[i] == void_value) {
            std::fprintf(stderr, "array1 == void_val, i=%d\n", i);
        } else {
            sum += array1[i] * weights[i];
            wsum += weights[i];
        }
    }
    return sum / wsum;
}

void convolve4(const double* const windows[4], const double* weights, int n, double out[4]) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0, wsum = 0.0;
    const double* a0 = windows[0];
    const double* a1 = windows[1];
    const double* a2 = windows[2];
    const double* a3 = windows[3];
    for (int i = 0; i < n; ++i) {
        s0 += a0[i] * weights[i];
        s1 += a1[i] * weights[i];
        s2 += a2[i] * weights[i];
        s3 += a3[i] * weights[i];
        wsum += weights[i];
    }
    out[0] = s0 / wsum;
    out[1] = s1 / wsum;
    out[2] = s2 / wsum;
    out[3] = s3 / wsum;
}

void convolve_difflength(double* array1, const double* weights, int n, int m, double void_value) {
    static double result[NDIMROW];
    assert(n <= NDIMROW);
    const int h = m / 2;
    // The weight sum of a whole kernel, added in the same order as each full
    // window adds it, so interior points divide by the identical value.
    double full_wsum = 0.0;
    for (int j = 0; j < m; ++j) full_wsum += weights[m - 1 - j];

    int i = 0;
    while (i < n) {
        const bool whole = i - h >= 0 && i - h + m - 1 <= n - 1;
        // Four whole windows at a time: four independent sums, each still added
        // term by term in kernel order, so every result keeps its exact value.
        if (whole && i + 3 - h + m - 1 <= n - 1 && array1[i] != void_value &&
            array1[i + 1] != void_value && array1[i + 2] != void_value && array1[i + 3] != void_value) {
            const double* a = array1 + (i - h);
            double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
            for (int j = 0; j < m; ++j) {
                const double w = weights[m - 1 - j];
                s0 += a[j] * w;
                s1 += a[j + 1] * w;
                s2 += a[j + 2] * w;
                s3 += a[j + 3] * w;
            }
            result[i] = s0 / full_wsum;
            result[i + 1] = s1 / full_wsum;
            result[i + 2] = s2 / full_wsum;
            result[i + 3] = s3 / full_wsum;
            i += 4;
            continue;
        }
        if (array1[i] == void_value) {
            std::fprintf(stderr, "array1 == void_val, i1=%d\n", i);
            result[i] = void_value;   // stays void, so every window holding it is skipped
        } else {
            double sum = 0.0;
            double wsum = 0.0;
            for (int j = 0; j < m; ++j) {
                const int k = i - h + j;
                if (k < 0 || k > n - 1) continue;
                sum += array1[k] * weights[m - 1 - j];
                wsum += weights[m - 1 - j];
            }
            result[i] = sum / wsum;
        }
        ++i;
    }
    for (int k = 0; k < n; ++k) array1[k] = result[k];
}

void small_sort(double* a, int n) {
    for (int i = 0; i < n; ++i) {
        for (int j = i; j >= 1; --j) {
            if (a[j] < a[j - 1]) {
                const double t = a[j];
                a[j] = a[j - 1];
                a[j - 1] = t;
            }
        }
    }
}

namespace {

// A value of the running-median window with its place in the series. The
// exchange sort never swaps equal values, so a sorted window orders equal
// values by place; keeping that order here makes the two agree bit for bit
// (it decides which of 0.0 and -0.0 is the median).
struct ranked {
    double value;
    int place;
};

// First position whose value is not below v (equal values: the earliest place).
int lower_position(const ranked* w, int c, double v) {
    int lo = 0, hi = c;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (w[mid].value < v) lo = mid + 1; else hi = mid;
    }
    return lo;
}

// First position whose value is above v (after every equal value).
int upper_position(const ranked* w, int c, double v) {
    int lo = 0, hi = c;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (v < w[mid].value) hi = mid; else lo = mid + 1;
    }
    return lo;
}

} // namespace

void median_sub(double* data, int n, int width) {
    static double result[NDIMROW];   // one result per value: every window sees unfiltered data
    if (width <= 1) {
        std::fprintf(stderr, "Doesn't make sense to smooth with width <= 1\n");
        return;
    }
    if (width > NMEDIAN) {
        std::fprintf(stderr, "Cannot do median filter of width > 99 .\n");
        return;
    }
    assert(n <= NDIMROW);
    const int h = width / 2;

    bool has_nan = false;
    for (int i = 0; i < n; ++i)
        if (std::isnan(data[i])) has_nan = true;

    if (has_nan) {
        // NaN compares false both ways, so the exchange sort's order is not a
        // sorted order; sort each window itself to reproduce it.
        double window[NMEDIAN];
        for (int i = 0; i < n; ++i) {
            const int lo = i - h > 0 ? i - h : 0;
            const int hi = i + h + 1 < n ? i + h + 1 : n;
            const int c = hi - lo;
            for (int k = 0; k < c; ++k) window[k] = data[lo + k];
            small_sort(window, c);
            result[i] = window[c / 2];
        }
    } else {
        // The window slides one place at a time; its values stay sorted, each new
        // value going in after its equals and each leaving value (the earliest
        // place) taken from the front of its equals.
        ranked window[NMEDIAN + 1];
        int c = 0;
        int cur_lo = 0, cur_hi = 0;
        for (int i = 0; i < n; ++i) {
            const int lo = i - h > 0 ? i - h : 0;
            const int hi = i + h + 1 < n ? i + h + 1 : n;
            while (cur_lo < lo) {
                const int p = lower_position(window, c, data[cur_lo]);
                assert(p < c && window[p].place == cur_lo);
                std::memmove(window + p, window + p + 1, sizeof(ranked) * static_cast<std::size_t>(c - p - 1));
                --c;
                ++cur_lo;
            }
            while (cur_hi < hi) {
                const int p = upper_position(window, c, data[cur_hi]);
                std::memmove(window + p + 1, window + p, sizeof(ranked) * static_cast<std::size_t>(c - p));
                window[p] = ranked{data[cur_hi], cur_hi};
                ++c;
                ++cur_hi;
            }
            assert(c == hi - lo && c <= NMEDIAN);
            result[i] = window[c / 2].value;
        }
    }
    for (int i = 0; i < n; ++i) data[i] = result[i];
}
