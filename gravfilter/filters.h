// The gravity filter's arithmetic on a series of counts: the Gaussian kernels,
// the weighted means, the antialias pass and the running median.
#pragma once

// Room in each Gaussian kernel store: half widths up to 2500 (sd up to 951).
inline constexpr int NKERNEL = 5000;
inline constexpr int largest_sd = 951;
// The widest running median, in samples.
inline constexpr int NMEDIAN = 99;
// Both kernels end at the first weight below this.
inline constexpr double min_wt = 0.001;
// Width parameter of the antialias kernel (-A), in samples.
inline constexpr int sd_20 = 20;

// Builds exp(-d*d/(s*s)) for d = -(half_width - 1) .. half_width - 1 into
// weights[0 .. 2 * half_width - 2] and returns half_width, the first distance
// whose weight falls below min_weight; *last_weight receives that weight.
int make_kernel(double* weights, int s, double min_weight, double* last_weight);

// Weighted mean of n values with n weights, void values left out (each one
// reported on standard error); NaN when nothing contributed.
double convolve(const double* array1, const double* weights, int n, double void_value);

// convolve for four void-free windows at once: four independent sums, each
// added term by term in kernel order, so each equals convolve's result.
void convolve4(const double* const windows[4], const double* weights, int n, double out[4]);

// Replaces each of the n values by its weighted mean with the m-weight kernel
// centred on it, cut off and renormalised at the ends of the series. A void
// centre is reported and stays void. n is at most NDIMROW.
void convolve_difflength(double* array1, const double* weights, int n, int m, double void_value);

// Running median over windows data[i - width/2 .. i + width/2], cut at the ends
// (the upper middle value of an even count). Widths of 1 or less, or above 99,
// leave the data unchanged after a message. n is at most NDIMROW.
void median_sub(double* data, int n, int width);

// Exchange sort in ascending order; equal values keep their order.
void small_sort(double* a, int n);
