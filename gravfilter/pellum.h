// The gravity filter's sample table and filter routines, shared by its main
// program and the unit tests.
#pragma once

// The sample table holds at most NDIMROW - 1 readings; the NDIMROW-th ends the run.
inline constexpr int NDIMROW = 400000;
// Room in each Gaussian kernel store: half widths up to 2500 (sd up to 951).
inline constexpr int NKERNEL = 5000;
inline constexpr int largest_sd = 951;
// The widest running median, in samples.
inline constexpr int NMEDIAN = 99;

struct grav_sample {
    double time;     // Unix seconds, whole values, strictly increasing along the table
    double counts;   // meter counts, or the void value for a rejected or missing reading
};

// Builds exp(-d*d/(s*s)) for d = -(half_width - 1) .. half_width - 1 into
// weights[0 .. 2 * half_width - 2] and returns half_width, the first distance
// whose weight falls below min_wt; *last_weight receives that weight.
int make_kernel(double* weights, int s, double min_wt, double* last_weight);

// Weighted mean of n values with n weights, void values left out (each one
// reported on standard error); NaN when nothing contributed.
double convolve(const double* array1, const double* weights, int n, double void_val);

// Replaces each of the n values by its weighted mean with the m-weight kernel
// centred on it, cut off and renormalised at the ends of the series. A void
// centre is reported and stays void. n is at most NDIMROW.
void convolve_difflength(double* array1, const double* weights, int n, int m, double void_val);

// Running median over windows data[i - width/2 .. i + width/2], cut at the ends
// (the upper middle value of an even count). Widths of 1 or less, or above 99,
// leave the data unchanged after a message. n is at most NDIMROW.
void median_sub(double* data, int n, int width);

// Exchange sort in ascending order; equal values keep their order.
void small_sort(double* a, int n);

// The TOLTS value of a filtered count: gravity above the zero reading in tenths
// of a milligal, less the data bias, plus one half, truncated toward zero.
int tolts_value(double cal_scale, double filtered);

// A log field as atof reads it (leading numeric text, 0 when there is none);
// *is_number tells whether there was any.
double read_field(const char* token, bool* is_number);

// Reads one line of standard input into buffer (at most size - 1 characters; the
// rest of a longer line is dropped). Returns how many characters it stored, the
// newline counted, and 0 at end of input or on a read error.
int getline(char* buffer, int size);

// The whole run of the program on standard input and output: the exit status
// that main returns. Every stop of the run ends here, never in exit().
int pellum_main(int argc, char** argv);
