// run_sequence: one whole run of pellum, from the command line to the last
// line written, and its one way to stop.
//
// Reads the command line, the calibration file and the log (standard input);
// writes the output (standard output) and the progress lines (standard error,
// with -V). The order of the steps is the filter's own: the calibration and
// the limits in counts, the TOLTS header, the kernels, the log, the running
// median, the antialias pass, then the output walk and its end marker.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "Read_BGM_Calibration.h"
#include "filters.h"
#include "log_reader.h"
#include "options.h"
#include "output_walk.h"
#include "pellum.h"
#include "tolts_writer.h"

namespace {

// The run's tables: static, since a full table is far too big for the stack.
grav_sample grav_data[NDIMROW];
double counts_work[NDIMROW];
double weights[NKERNEL];
double weights_20[NKERNEL];

int run(int argc, char** argv) {
    run_settings s;
    s.progname = program_name(argc, argv);
    switch (sole_word(argc, argv)) {
    case sole_request::help:
        print_help(stdout, s);
        check_output(s.progname);
        return status_done;
    case sole_request::version:
        print_version(stdout);
        check_output(s.progname);
        return status_done;
    case sole_request::run:
        break;
    }
    examine_words(argc, argv, s);
    if (isatty(0)) {
        std::fprintf(stderr, "%s:  Does not accept input from terminal.\n", s.progname);
        s.usage = true;
    }
    if (s.usage) {
        print_usage(stderr, s);
        stop(status_usage, "%s", "");
    }

    double cal_scale = default_cal_scale;
    double cal_offset = default_cal_offset;
    (void)Read_BGM_Calibration(&cal_scale, &cal_offset, s.progname);

    s.minimum = (s.minimum - cal_offset) / cal_scale;
    s.maximum = (s.maximum - cal_offset) / cal_scale;
    if (s.verbose)
        std::fprintf(stderr, "min and max allowable counts are: %lf %lf\n", s.minimum, s.maximum);

    if (s.tolts) {
        s.minute = true;
        write_header(s, cal_scale, cal_offset);
    }
    if (s.minute) s.ndec = 1;

    double last_weight = 0.0;
    const int half_width = make_kernel(weights, s.sd, min_wt, &last_weight);
    if (s.verbose)
        std::fprintf(stderr, "%s: Gaussian half_width = %d for sd = %d pts. (min wt = %lf)\n",
                     s.progname, half_width, s.sd, last_weight);
    if (half_width <= 1)
        stop(status_narrow_kernel, "%s: Doesn't make sense to smooth with half_width <= 1.\a\n",
             s.progname);
    int half_width_20 = 0;
    if (s.antialias) {
        half_width_20 = make_kernel(weights_20, sd_20, min_wt, &last_weight);
        if (s.verbose)
            std::fprintf(stderr,
                         "%s: Gaussian half_width_20 = %d for sd_20 = %d pts. (min wt = %lf)\n",
                         s.progname, half_width_20, sd_20, last_weight);
    }

    // With -J the day window waits for the log's first reading, which gives its year.
    if (s.verbose && s.jday > 0 && !s.jday_given)
        std::fprintf(stderr, "%s: time_min and time_max are: %lf %lf\n", s.progname, s.time_min,
                     s.time_max);
    if (s.verbose) std::fprintf(stderr, "%s: starting to read the data...\n", s.progname);

    const int npts = read_log(s, grav_data);
    // A read error would otherwise pass for the end of the log.
    if (std::ferror(stdin))
        stop(status_io_error, "%s: cannot read input: %s\n", s.progname, std::strerror(errno));
    if (s.verbose) std::fprintf(stderr, "%s: %d pts were considered as input.\n", s.progname, npts);
    if (npts >= NDIMROW) {
        std::fprintf(stderr, "%s: npts equals or exceeds NDIMROW = %d\n", s.progname, npts);
        stop(status_table_full, "%s: This is probably an error!! exiting...\n", s.progname);
    }

    if (s.wid > 0) {
        for (int k = 0; k < npts; ++k) counts_work[k] = grav_data[k].counts;
        median_sub(counts_work, npts, s.wid);
        for (int k = 0; k < npts; ++k) grav_data[k].counts = counts_work[k];
    }
    for (int k = 0; k < npts; ++k) counts_work[k] = grav_data[k].counts;
    if (s.antialias) {
        std::fprintf(stderr, "starting convolve_difflength...\n");
        convolve_difflength(counts_work, weights_20, npts, 2 * half_width_20 - 1, void_val);
    }

    const int written = output_walk(s, grav_data, counts_work, npts, weights, half_width,
                                    cal_scale, cal_offset);

    if (s.tolts) tolts::write_end_marker(stdout);
    check_output(s.progname);
    if (s.verbose)
        std::fprintf(stderr, "%s: %d filtered gravity points were output.\n", s.progname, written);
    return status_done;
}

} // namespace

void stop(pellum_status status, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    throw Stop{status};
}

int pellum_main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Stop& st) {
        return st.status;
    }
}
