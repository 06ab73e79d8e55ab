// median_filter: the window of depths and the median-and-threshold test.
//
// Ordering uses only '>' so that a depth is placed after the depths equal to
// it, as a fresh sort of the window would place a depth newly added at its head.
#include "median_filter.h"

median_filter::median_filter() : values(), threshold(0.0f), filter_size(0) {}

median_filter::~median_filter() = default;

void median_filter::set_threshold(const double& value) {
    threshold = static_cast<float>(value);
}

void median_filter::set_filter_size(const unsigned int& value) {
    filter_size = value;
}

bool median_filter::add_value(const float& value) {
    if (is_full()) return false;
    values.move_head();
    while (!values.is_outofbounds() && !(values.get_current() > value)) values.move_next();
    values.push_current(value);
    return true;
}

bool median_filter::remove_value(const float& value) {
    values.pop_value(value);
    return true;
}

bool median_filter::is_full() const {
    return values.get_count() >= filter_size;
}

unsigned int median_filter::get_median_index() const {
    return filter_size / 2 + filter_size % 2;
}

float median_filter::depth_at(unsigned int position) {
    values.move_head();
    for (unsigned int i = 1; i < position; ++i) values.move_next();
    return values.get_current();
}

float median_filter::get_median() {
    assert(is_full());
    return depth_at(get_median_index());
}

bool median_filter::is_valid(const float& value) {
    assert(threshold > 0);
    // Near the end of a stream with repeated depths the window may not refill;
    // it is then judged by the same rule applied to the depths it holds, and
    // an empty window rejects nothing.
    if (values.is_empty()) return true;
    const unsigned int held = values.get_count();
    const unsigned int position = is_full() ? get_median_index() : held / 2 + held % 2;
    const float median = depth_at(position);
    const float distance = median > value ? median - value : value - median;
    return distance <= threshold;
}

void median_filter::display(std::ostream& os) {
    os << values;
}
