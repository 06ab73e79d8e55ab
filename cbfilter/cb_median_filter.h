// cb_median_filter: despikes a whole centre-beam record stream.
//
// The window slides along the valid depths; each record whose depth strays
// from the local median by more than the threshold is commented out. Every
// record is written back in input order; nothing else is dropped or changed.
#pragma once

#include <ostream>

#include "median_filter.h"

// The statuses that travel from the filter to the application's one reporting routine.
enum filter_status : int {
    filter_done = 0,
    filter_not_setup = 2,
    filter_no_input = 3,
    filter_write_failed = 4,
};

class cb_median_filter : public median_filter {
public:
    explicit cb_median_filter(const char* file);   // null: standard input
    cb_median_filter(const cb_median_filter& other);
    cb_median_filter& operator=(const cb_median_filter& other);
    ~cb_median_filter() override;

    int do_filter();                    // writes to standard output
    int do_filter(std::ostream& out);

    // What the last run saw: the records (lines) read, those written with a
    // '#' put in front of them by this run, and, after filter_no_input, the
    // system's error number for the input (0 when the system gave none).
    unsigned long get_records_read() const;
    unsigned long get_records_commented() const;
    int get_input_errno() const;

private:
    char* input_file;
    unsigned long records_read;
    unsigned long records_commented;
    int input_errno;
};
