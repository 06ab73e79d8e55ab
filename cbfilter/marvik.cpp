// marvik: despikes EM120 centre-beam depth records.
//
//   marvik -t <threshold> -z <filter_size> [inputfile]
//
// Reads the records from the file named, or from standard input, and writes
// them all to standard output in input order, those whose depth strays from
// the running median of <filter_size> depths by more than <threshold>
// commented out with a leading '#'. Messages go to standard error, each line
// beginning with the program's own name.
#include "marvik.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <unistd.h>

#include "cb_record.h"

namespace {

char* copy_text(const char* text) {
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

} // namespace

marvik::marvik(int argc, char** argv)
    : progname(nullptr), input_file(nullptr), filter_size(0), threshold(0.0f), my_filter(nullptr) {
    // A usage error unwinds out of the constructor, where no destructor runs.
    try {
        const int status = get_command_opts(argc, argv);
        if (status != 0) do_error(status);
        my_filter = new cb_median_filter(input_file);
        my_filter->set_threshold(static_cast<double>(threshold));
        my_filter->set_filter_size(filter_size);
    } catch (...) {
        release();
        throw;
    }
}

marvik::~marvik() {
    release();
}

void marvik::release() {
    delete my_filter;
    my_filter = nullptr;
    delete[] progname;
    progname = nullptr;
    delete[] input_file;
    input_file = nullptr;
}

int marvik::get_command_opts(int argc, char** argv) {
    const char* invoked = argc > 0 && argv[0] != nullptr ? argv[0] : "marvik";
    const char* slash = std::strrchr(invoked, '/');
    progname = copy_text(slash != nullptr ? slash + 1 : invoked);

    // Form only is checked here; whether the filter is set up is the filter's
    // own test when it runs, so a missing -t or -z is not a usage error.
    int option;
    while ((option = getopt(argc, argv, "t:z:")) != -1) {
        switch (option) {
        case 't':
            if (!isnumber(optarg)) return 1;
            threshold = static_cast<float>(std::atof(optarg));
            break;
        case 'z': {
            if (!isnumber(optarg)) return 1;
            // Read as a long long so that no value overflows; a negative size
            // or one beyond the unsigned range cannot be a window.
            const long long size = std::strtoll(optarg, nullptr, 10);
            if (size < 0 || size > static_cast<long long>(UINT_MAX)) return 1;
            filter_size = static_cast<unsigned int>(size);
            break;
        }
        default:   // getopt has printed its own diagnostic
            return 1;
        }
    }

    const int operands = argc - optind;
    if (operands > 1) return 1;
    if (operands == 1) input_file = copy_text(argv[optind]);
    return 0;
}

int marvik::do_filter() {
    const int status = my_filter->do_filter();
    if (status != 0) do_error(status);
    return 0;
}

void marvik::do_error(int status) {
    switch (status) {
    case 1: usage_error(); break;
    case filter_not_setup: setup_error(); break;
    case filter_no_input: input_error(); break;
    case filter_write_failed: output_error(); break;
    default: unknown_error(); break;
    }
    throw Stop{status};
}

// The trailing blanks of some messages are part of the texts.
void marvik::usage_error() {
    std::cerr << progname << ": Usage error!" << std::endl;
    std::cerr << progname << ": USAGE: " << progname << " -t <threshold> -z <filter_size> [inputfile]"
              << std::endl;
}

void marvik::setup_error() {
    std::cerr << progname << ": Filter has not been setup correctly! " << std::endl << std::endl;
    usage_error();
    std::cerr << progname << ": did you use -z (size) and -t (threshold) options? " << std::endl;
}

void marvik::input_error() {
    std::cerr << progname << ": Could not open input file! " << std::endl;
}

void marvik::output_error() {
    std::cerr << progname << ": Could not write output!" << std::endl;
}

void marvik::unknown_error() {
    std::cerr << progname << ": An unknown error as occured! " << std::endl;
    std::cerr << progname << ": I know this isn't much help :( " << std::endl;
}

int marvik_main(int argc, char** argv) {
    try {
        marvik application(argc, argv);
        return application.do_filter();
    } catch (const Stop& stop) {
        return stop.status;
    }
}

#ifndef MARVIK_NO_MAIN
int main(int argc, char** argv) {
    // Standard output is written through the C++ stream alone; its own buffer
    // saves a call into the C library per record.
    std::ios::sync_with_stdio(false);
    return marvik_main(argc, argv);
}
#endif
