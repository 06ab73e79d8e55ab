// The gravity filter's output: the TOLTS header, the walk over the sample
// table that picks, filters and writes the samples, and the output check.
#pragma once

#include "options.h"
#include "pellum.h"

// The TOLTS value of a filtered count: gravity above the zero reading in tenths
// of a milligal, less the data bias, plus one half, truncated toward zero.
int tolts_value(double cal_scale, double filtered);

// With -U, before the log is read: grav_tolts.header from the current folder,
// or, when it cannot be opened or read, the default header after two warnings.
void write_header(const run_settings& s, double cal_scale, double cal_offset);

// Picks the candidates of table[0 .. npts - 1] (every ndec-th entry, or those
// on a whole minute), filters each whole, void-free, gap-free window of counts
// with the kernel of 2 * half_width - 1 weights and writes the samples that
// fall inside the output window. Returns how many it wrote.
int output_walk(const run_settings& s, const grav_sample* table, const double* counts, int npts,
                const double* weights, int half_width, double cal_scale, double cal_offset);

// Flushes standard output; a failed write stops the run with status_io_error.
void check_output(const char* progname);
