// output_walk: what pellum writes on standard output, and which samples.
//
// Reads the sample table, the working series of counts and the main kernel;
// writes the TOLTS header and one plain line or TOLTS value group per sample
// on standard output, and the skipped windows on standard error. Candidates are every ndec-th entry,
// or those on a whole minute; a candidate is filtered only when its whole
// window lies in the table and holds no void value and no gap of more than
// 30 s. Gravity in mgal is cal_offset + cal_scale * counts; a TOLTS value is
// cal_scale * counts * 10 - 1200000, tenths of a mgal above the zero reading
// less the data bias, the zero reading itself travelling in the header.
#include "output_walk.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "filters.h"
#include "tolts_writer.h"
#include "unxtim.h"

namespace {

const char* const header_file = "grav_tolts.header";

// Running counts of void values in the working series and of gaps over 30 s
// between neighbouring entries, so that a window is checked in constant time.
int voids_before[NDIMROW + 1];
int gaps_before[NDIMROW + 1];

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct writer_state {
    tolts::gravity_line_state line;
    long long first_time = 0;
    int written = 0;
};

void write_sample(const run_settings& s, writer_state& ws, double cal_scale, double cal_offset,
                  const grav_sample& entry, long long t, const int cal[7], double filtered) {
    const int iyr = cal[0], ijd = cal[1], imon = cal[2], iday = cal[3];
    const int ihr = cal[4], imin = cal[5], isec = cal[6];
    if (s.tolts) {
        tolts::write_gravity_value(stdout, ws.line, iyr, ijd, imon, iday, ihr, imin,
                                   tolts_value(cal_scale, filtered));
        return;
    }
    const double filtered_mgal = filtered == void_val ? filtered : cal_offset + cal_scale * filtered;
    const double raw_mgal =
        entry.counts == void_val ? entry.counts : cal_offset + cal_scale * entry.counts;
    double column;
    if (s.seconds)
        column = static_cast<double>(t - ws.first_time);
    else
        column = ijd + ihr / 24.0 + imin / 24.0 / 60.0 + isec / 24.0 / 60.0 / 60.0;
    if (entry.time < 1000000.0) column = entry.time;
    std::printf("%lf %lf %lf\n", column, raw_mgal, filtered_mgal);
}

} // namespace

int tolts_value(double cal_scale, double filtered) {
    const double v = cal_scale * filtered * 10.0 - 1200000.0 + 0.5;
    // Only absurd calibrations reach past an int; hold them at its ends.
    if (!(v < 2147483647.0)) return INT_MAX;
    if (!(v > -2147483648.0)) return INT_MIN;
    return static_cast<int>(v);
}

void write_header(const run_settings& s, double cal_scale, double cal_offset) {
    const std::unique_ptr<std::FILE, file_closer> h(std::fopen(header_file, "rb"));
    std::size_t copied = 0;
    if (h != nullptr) {
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, h.get())) > 0) {
            std::fwrite(buf, 1, got, stdout);
            copied += got;
        }
        if (!std::ferror(h.get())) return;
        // Half a header would pass for a whole one: a file that fails part way
        // ends the run; one that gives nothing at all (a folder) is no header.
        if (copied > 0)
            stop(status_io_error, "%s: cannot read %s: %s\n", s.progname, header_file,
                 std::strerror(errno));
    }
    std::fprintf(stderr, "%s: gravity header file: %s not found...\n", s.progname, header_file);
    std::fprintf(stderr, "%s: providing a default header which may not have the correct "
                         "scale factor!\n", s.progname);
    tolts::write_default_gravity_header(stdout, cal_scale, cal_offset);
}

int output_walk(const run_settings& s, const grav_sample* table, const double* counts, int npts,
                const double* weights, int half_width, double cal_scale, double cal_offset) {
    voids_before[0] = 0;
    gaps_before[0] = 0;
    for (int k = 0; k < npts; ++k) {
        voids_before[k + 1] = voids_before[k] + (counts[k] == void_val ? 1 : 0);
        const bool gap = k + 1 < npts && table[k + 1].time - table[k].time > 30.0;
        gaps_before[k + 1] = gaps_before[k] + (gap ? 1 : 0);
    }

    const int hw = half_width;
    const int length = 2 * hw - 1;
    writer_state ws;
    // Without the minute rule every candidate is filtered: the next four, when
    // their windows are all whole and clean, are filtered together.
    const auto clean = [&](int c) {
        return c >= hw - 1 && c <= npts - hw &&
               voids_before[c + hw] - voids_before[c - (hw - 1)] == 0 &&
               gaps_before[c + (hw - 1)] - gaps_before[c - (hw - 1)] == 0;
    };
    double batch_value[4];
    int batch_idx[4];
    int batch_n = 0, batch_pos = 0;
    int idx = -s.ndec;
    for (int i = 0; i < npts; ++i) {
        idx += s.ndec;
        if (idx > npts - hw) break;
        const grav_sample& entry = table[idx];
        const long long t = static_cast<long long>(entry.time);
        if (i == 0) ws.first_time = t;
        // A second other than 0 is known without the calendar (times before
        // 1970 split through a shift of whole minutes).
        if (s.minute && t % 60 != 0) continue;
        int cal[7];
        int ux = static_cast<int>(t);
        uxscal_(&cal[0], &cal[1], &cal[2], &cal[3], &cal[4], &cal[5], &cal[6], &ux);
        if (s.minute && cal[6] != 0) continue;
        if (idx < hw - 1) continue;

        const int lo = idx - (hw - 1);
        const int hi = idx + (hw - 1);
        const bool has_void = voids_before[hi + 1] - voids_before[lo] > 0;
        const bool has_gap = gaps_before[hi] - gaps_before[lo] > 0;
        if (has_gap)
            for (int k = lo; k < hi; ++k)
                if (table[k + 1].time - table[k].time > 30.0)
                    std::fprintf(stderr, "time gap at (new) (old): %lf %lf\n", table[k + 1].time,
                                 table[k].time);
        if (has_void) {
            std::fprintf(stderr, "void-value at: %lf %lf\n", entry.time, entry.counts);
            continue;
        }
        if (has_gap) {
            std::fprintf(stderr, "time gap at: %lf %lf\n", entry.time, entry.counts);
            continue;
        }
        double filtered;
        if (batch_pos < batch_n && batch_idx[batch_pos] == idx) {
            filtered = batch_value[batch_pos++];
        } else {
            batch_n = batch_pos = 0;
            if (!s.minute && s.ndec > 0 && s.ndec <= NDIMROW && clean(idx + s.ndec) &&
                clean(idx + 2 * s.ndec) && clean(idx + 3 * s.ndec)) {
                const double* windows[4];
                for (int k = 0; k < 4; ++k) {
                    batch_idx[k] = idx + k * s.ndec;
                    windows[k] = counts + (batch_idx[k] - (hw - 1));
                }
                convolve4(windows, weights, length, batch_value);
                batch_n = 4;
                batch_pos = 1;
                filtered = batch_value[0];
            } else {
                filtered = convolve(counts + lo, weights, length, void_val);
            }
        }
        if (entry.time > s.time_end) break;
        if (entry.time < s.time_begin) continue;
        ++ws.written;
        write_sample(s, ws, cal_scale, cal_offset, entry, t, cal, filtered);
    }
    return ws.written;
}

void check_output(const char* progname) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        stop(status_io_error, "%s: cannot write output: %s\n", progname, std::strerror(errno));
}
