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

private:
    char* input_file;
};
