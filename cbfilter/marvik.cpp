// marvik: despikes EM120 centre-beam depth records.
//
//   marvik -t <threshold> -z <filter_size> [-v] [inputfile]
//   marvik --help | --version
//
// Reads the records from the file named, or from standard input, and writes
// them all to standard output in input order, those whose depth strays from
// the running median of <filter_size> depths by more than <threshold>
// commented out with a leading '#'. Messages go to standard error, each line
// beginning with the program's own name; -v adds a summary line at the end.
#include "marvik.h"

#include <cerrno>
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

const char* base_name(int argc, char** argv) {
    const char* invoked = argc > 0 && argv[0] != nullptr ? argv[0] : "marvik";
    const char* slash = std::strrchr(invoked, '/');
    return slash != nullptr ? slash + 1 : invoked;
}

const char* plural(unsigned long count) {
    return count == 1 ? "" : "s";
}

// --help or --version alone on the command line; the answer goes to standard
// output, and a failed write is status 4 like any other.
int answer_help_or_version(const char* name, const char* request) {
    if (std::strcmp(request, "--help") == 0) {
        std::cout << "Usage: " << name << " -t <threshold> -z <filter_size> [-v] [inputfile]\n"
                  << "Comments out the spikes in EM120 centre-beam depth records: each depth more\n"
                  << "than <threshold> from the running median of <filter_size> depths gets a '#'.\n"
                  << "  -t <threshold>    the largest accepted distance from the median, in the\n"
                  << "                    depths' own unit (a positive plain decimal)\n"
                  << "  -z <filter_size>  the number of depths in the window\n"
                  << "  -v                one summary line on standard error at the end\n"
                  << "  inputfile         the records (default: standard input)\n"
                  << "The records come back on standard output in input order. See marvik(1).\n";
    } else {
        std::cout << "marvik (underway) " << UNDERWAY_VERSION << "\n";
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << name << ": Could not write output!" << std::endl;
        return filter_write_failed;
    }
    return 0;
}

} // namespace

marvik::marvik(int argc, char** argv)
    : progname(nullptr), input_file(nullptr), filter_size(0), threshold(0.0f), my_filter(nullptr),
      verbose(false) {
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
    progname = copy_text(base_name(argc, argv));

    // Form only is checked here; whether the filter is set up is the filter's
    // own test when it runs, so a missing -t or -z is not a usage error.
    int option;
    while ((option = getopt(argc, argv, "t:z:v")) != -1) {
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
        case 'v':
            verbose = true;
            break;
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
    if (verbose) {
        const unsigned long read = my_filter->get_records_read();
        const unsigned long commented = my_filter->get_records_commented();
        std::cerr << progname << ": " << read << " record" << plural(read) << " read, " << commented
                  << " commented out" << std::endl;
    }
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

// The second line names the input and the system's reason for refusing it.
void marvik::input_error() {
    std::cerr << progname << ": Could not open input file! " << std::endl;
    const int number = my_filter != nullptr ? my_filter->get_input_errno() : 0;
    std::cerr << progname << ": " << (input_file != nullptr ? input_file : "standard input") << ": "
              << (number != 0 ? std::strerror(number) : "read error") << std::endl;
}

void marvik::output_error() {
    std::cerr << progname << ": Could not write output!" << std::endl;
}

void marvik::unknown_error() {
    std::cerr << progname << ": An unknown error as occured! " << std::endl;
    std::cerr << progname << ": I know this isn't much help :( " << std::endl;
}

int marvik_main(int argc, char** argv) {
    if (argc == 2 && argv[1] != nullptr &&
        (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0))
        return answer_help_or_version(base_name(argc, argv), argv[1]);
    try {
        marvik application(argc, argv);
        return application.do_filter();
    } catch (const Stop& stop) {
        return stop.status;
    }
}
