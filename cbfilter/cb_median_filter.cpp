// cb_median_filter: reads the whole record stream, judges each valid depth
// against the running median and writes every record back in input order.
//
// The window is filled ahead of the record under test: in steady state it
// holds the depths of the m-1 valid records before it, its own depth and the
// N-m valid records after it (m the median position); the first record is
// tested against the first N valid depths. A rejected depth leaves the window
// at once (while more than N+1 valid records remain) so that it does not weigh
// on the medians that follow. The window moves on only while more than N valid
// records remain after the record just tested; later records are tested
// against that last window. With fewer than N valid records no depth is tested.
//
// A depth leaves the window by value, so with repeated depths a rejected depth
// can take an equal depth still ahead with it when it leaves the recent depths
// a second time; the window then cannot always be refilled near the end of the
// stream, and the records there are judged against the depths it still holds.
#include "cb_median_filter.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "cb_record.h"

namespace {

char* copy_path(const char* path) {
    if (path == nullptr) return nullptr;
    char* copy = new char[std::strlen(path) + 1];
    std::strcpy(copy, path);
    return copy;
}

// Writes the record; false once the output can no longer be written. A
// record that goes out with a '#' in front of it is counted.
bool write_record(std::ostream& out, const cb_record& record, unsigned long& commented) {
    const char* text = record.get_ascii_record();
    if (text != nullptr && !record.is_valid() && isnumber(text[0])) ++commented;
    out << record;
    return static_cast<bool>(out);
}

} // namespace

cb_median_filter::cb_median_filter(const char* file)
    : median_filter(), input_file(copy_path(file)), records_read(0), records_commented(0), input_errno(0) {}

cb_median_filter::cb_median_filter(const cb_median_filter& other)
    : median_filter(other),
      input_file(copy_path(other.input_file)),
      records_read(other.records_read),
      records_commented(other.records_commented),
      input_errno(other.input_errno) {}

cb_median_filter& cb_median_filter::operator=(const cb_median_filter& other) {
    if (this != &other) {
        median_filter::operator=(other);
        char* copy = copy_path(other.input_file);
        delete[] input_file;
        input_file = copy;
        records_read = other.records_read;
        records_commented = other.records_commented;
        input_errno = other.input_errno;
    }
    return *this;
}

cb_median_filter::~cb_median_filter() {
    delete[] input_file;
}

int cb_median_filter::do_filter() {
    return do_filter(std::cout);
}

unsigned long cb_median_filter::get_records_read() const {
    return records_read;
}

unsigned long cb_median_filter::get_records_commented() const {
    return records_commented;
}

int cb_median_filter::get_input_errno() const {
    return input_errno;
}

int cb_median_filter::do_filter(std::ostream& out) {
    // No depth can lie within a negative threshold: it is refused like a missing one.
    if (!(threshold > 0.0f) || filter_size == 0) return filter_not_setup;

    records_read = 0;
    records_commented = 0;
    input_errno = 0;

    const unsigned int m = get_median_index();
    // The system's reason is taken at the failure itself, so that the message
    // can name it (no such file, a directory, a path through a plain file).
    errno = 0;
    std::ifstream in(input_file != nullptr ? input_file : "/dev/stdin");
    if (!in.is_open()) {
        input_errno = errno;
        return filter_no_input;
    }

    List<cb_record> records;
    unsigned int remaining_valid = 0;
    cb_record record;
    errno = 0;
    while (in >> record) {
        records.push_tail(record);
        ++records_read;
        if (record.is_valid()) ++remaining_valid;
    }
    // A read error (a directory, a failing device) is not the end of the input.
    if (in.bad()) {
        input_errno = errno;
        return filter_no_input;
    }
    in.close();

    if (remaining_valid < filter_size) {
        while (!records.is_empty())
            if (!write_record(out, records.pop(), records_commented)) return filter_write_failed;
        out.flush();
        return out ? filter_done : filter_write_failed;
    }

    List<float> recent_depths;
    records.move_head();
    while (!records.is_empty()) {
        while (!records.is_outofbounds() && !is_full()) {
            const cb_record& ahead = records.get_current();
            if (ahead.is_valid()) add_value(ahead.get_depth());
            records.move_next();
        }

        record = records.pop();
        if (record.is_valid()) {
            --remaining_valid;
            const float depth = record.get_depth();
            if (!is_valid(depth)) record.invalidate();
            if (remaining_valid > filter_size) {
                recent_depths.push_tail(depth);
                if (recent_depths.get_count() > m - 1) remove_value(recent_depths.pop());
                if (!record.is_valid() && remaining_valid > filter_size + 1) remove_value(depth);
            }
        }
        if (!write_record(out, record, records_commented)) return filter_write_failed;
    }
    out.flush();
    return out ? filter_done : filter_write_failed;
}
