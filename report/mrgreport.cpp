// The command line: mrgreport [-f] [-t title] [-l tolvard-output]
// [-w sorvane-table] [-d marvik-output] merge-file report.html. Every input is
// read and checked before the page is written, so a bad input costs no file.
#include "mrgreport.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "centrebeam.h"
#include "cruise.h"
#include "output.h"
#include "page.h"
#include "stop.h"
#include "tolvard_log.h"
#include "wind_table.h"

#ifndef UNDERWAY_VERSION
// Parses the command line with getopt and answers --help and --version on their own. It then
// checks the target, and checks that no input is the target, before it reads any input. The merge
// file, the tolvard output, the wind table and the centre-beam file are read and parsed in that
// order into one Report. render_page turns the Report into a string, and write_report puts that
// string in place. Every failure, including running out of memory, ends through stop(). The
// version falls back to "unknown" when the build does not define it.
#define UNDERWAY_VERSION "unknown"
#endif

namespace mrgreport {

namespace {

constexpr const char* usage_text =
    "Usage: mrgreport [-f] [-t title] [-l tolvard-output] [-w sorvane-table] [-d marvik-output]\n"
    "                 merge-file report.html\n"
    "Writes one self-contained HTML page of a merge file (track map, profiles, statistics); see mrgreport(1).\n"
    "  -f                  replace report.html when it exists\n"
    "  -t title            the page's title (default: the merge file's name)\n"
    "  -l tolvard-output   add the gravity cleaning statistics from tolvard's standard output\n"
    "  -w sorvane-table    add the true wind from the table that sorvane -c writes\n"
    "  -d marvik-output    add the centre-beam depths from marvik, the rejected spikes marked\n";

void print_stdout(const std::string& text) {
    // The flush makes a write error show up here, so the run fails with a message instead of
    // losing the text unseen.
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0)
        stop(std::string("cannot write standard output: ") + std::strerror(errno));
}

// Usage errors end with status 2, the problem first and the usage text after it.
[[noreturn]] void usage_error(const std::string& problem) { stop(problem + "\n" + usage_text, 2); }

// Drops trailing slashes but keeps a lone "/". For example, "data/c1.mrg/" gives "c1.mrg", and "/"
// stays "/".
std::string base_name(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

int run_checked(int argc, char** argv) {
    // --help and --version are answered only when they are the only argument.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        print_stdout(usage_text);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        print_stdout("mrgreport (underway) " UNDERWAY_VERSION "\n");
        return 0;
    }
    bool replace = false;
    std::string title, log_path, wind_path, cb_path;
    bool titled = false;
    // opterr = 0 silences getopt's own messages, so usage_error writes the only one. optind = 1
    // starts the scan at argv[1].
    opterr = 0;
    optind = 1;
    // The leading + stops the scan at the first operand, so anything after merge-file counts as an
    // operand and trips the count check below.
    for (int opt; (opt = getopt(argc, argv, "+ft:l:w:d:")) != -1;) {
        switch (opt) {
            case 'f': replace = true; break;
            case 't': title = optarg; titled = true; break;
            case 'l': log_path = optarg; break;
            case 'w': wind_path = optarg; break;
            case 'd': cb_path = optarg; break;
            default:
                // getopt reports a missing value and an unknown option with the same return value
                // here, so optopt is used to tell the two apart.
                if (optopt == 't' || optopt == 'l' || optopt == 'w' || optopt == 'd')
                    usage_error(std::string("option -") + static_cast<char>(optopt) + " needs a value");
                usage_error(std::string("unknown option ") +
                            (optopt > ' ' && optopt < 127 ? std::string("-") + static_cast<char>(optopt)
                                                          : std::string(argv[optind - 1])));
        }
    }
    if (argc - optind != 2) usage_error("give one merge file and one report file");
    const std::string merge_path = argv[optind];
    const std::string target = argv[optind + 1];
    if (merge_path.empty() || target.empty()) usage_error("a file name is empty");

    // Checked early so that a run that could not write the page fails before reading anything.
    // write_report checks again just before writing.
    check_target(target, replace);
    // same_file compares device and inode, so it also catches the same file reached by another
    // path. Optional inputs that were not given are empty and are skipped.
    for (const std::string* in : std::initializer_list<const std::string*>{&merge_path, &log_path, &wind_path, &cb_path})
        if (!in->empty() && same_file(*in, target)) stop(target + " is an input of this run: it is never replaced");

    Report r;
    r.cruise = decode_cruise(read_input(merge_path, "merge file"), merge_path);
    r.title = titled ? title : base_name(merge_path);
    if (!log_path.empty()) r.cleaning = parse_tolvard_log(read_input(log_path, "tolvard output"), log_path);
    if (!wind_path.empty()) r.wind = parse_wind_table(read_input(wind_path, "wind table"), wind_path);
    if (!cb_path.empty()) r.centrebeam = parse_centrebeam(read_input(cb_path, "centre-beam file"), cb_path);

    // The whole page is rendered in memory before any file is created.
    write_report(target, render_page(r), replace);
    return 0;
}

}  // namespace

int run(int argc, char** argv) {
    try {
        return run_checked(argc, argv);
    } catch (const std::bad_alloc&) {
        stop("out of memory");
    }
}

}  // namespace mrgreport
