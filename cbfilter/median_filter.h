// median_filter: a window of up to N depths and a threshold; a depth is
// accepted when it lies within the threshold of the window's median.
//
// The median is the depth at position m = N/2 + N%2 (from 1) in ascending
// order: the middle one for odd N, the lower of the two middle ones for even N.
// The window is kept in ascending order at all times (each new depth is
// inserted in place), so finding the median, adding and removing a depth cost
// at most one walk through the window.
#pragma once

#undef NDEBUG
#include <cassert>
#include <iostream>

#include "../List/list.h"

class median_filter {
public:
    median_filter();
    median_filter(const median_filter& other) = default;
    median_filter& operator=(const median_filter& other) = default;
    virtual ~median_filter();

    void set_threshold(const double& value);
    void set_filter_size(const unsigned int& value);

    bool add_value(const float& value);      // false, and nothing changes, when the window is full
    bool remove_value(const float& value);   // the first equal depth, if any; always true
    bool is_full() const;
    unsigned int get_median_index() const;
    float get_median();                      // requires a full window
    bool is_valid(const float& value);       // requires a positive threshold

    void display(std::ostream& os = std::cout);

protected:
    List<float> values;
    float threshold;
    unsigned int filter_size;

private:
    float depth_at(unsigned int position);
};
