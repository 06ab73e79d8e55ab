// underway: runs the suite's chain on one cruise described by a cruise file.
// Stages: GPS -> navigation (navimport); the gravity meter log -> gravity
// series (pellum -U day by day, joined); tolvard; mrglist -s and -c;
// mgd77export; sorvane -c; marvik; mrgreport. The run works in
// "<output>.partial" and renames it only when every stage that ran succeeded.
#include "underway_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cruise.h"
#include "gravday.h"
#include "process.h"
#include "stop.h"
#include "summary.h"

namespace fs = std::filesystem;

namespace underway {

namespace {

constexpr const char* usage_line = "Usage: underway [--force] [-j N] cruise-file [output-folder]\n";
constexpr const char* marker_name = ".underway";   // marks a folder this program made

// A jobs value of 0 means -j was not given; parse_options replaces it with the number of cores.
struct Options {
    bool force = false;
    int jobs = 0;
    std::string cruise_file;
    std::string output;
};

// Reads the whole file as bytes, so an empty file gives an empty string. A failure to open stops
// with errno's text; a failure while reading stops without it.
std::string read_text(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) stop("cannot read " + what + " " + path + ": " + std::strerror(errno));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) stop("cannot read " + what + " " + path);
    return text;
}

// The flush makes a write error show in the stream state before the check. Otherwise it would
// surface only in the destructor, where nothing reports it.
void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) stop("cannot write " + path);
}

Options parse_options(int argc, char** argv) {
    Options o;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--force") {
            o.force = true;
        } else if (a.rfind("-j", 0) == 0) {   // "-j N" or "-jN"
            std::string v = a.size() > 2 ? a.substr(2) : "";
            if (v.empty()) {
                if (i + 1 >= argc) stop(std::string("-j needs a number of jobs\n") + usage_line);
                v = argv[++i];
            }
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(v.c_str(), &end, 10);
            // strtol must consume the whole text without overflow, and the number must lie from 1
            // to 256. So "4x", "0" and "300" are all refused.
            if (v.empty() || *end != '\0' || errno != 0 || n < 1 || n > 256)
                stop("-j wants a number of jobs from 1 to 256, not \"" + v + "\"");
            o.jobs = static_cast<int>(n);
        } else if (a == "--") {
            // Everything after -- is an operand, even text that starts with a dash.
            for (++i; i < argc; ++i) operands.push_back(argv[i]);
        } else if (a.size() > 1 && a[0] == '-') {
            stop("unknown option " + a + "\n" + usage_line);
        } else {
            operands.push_back(a);
        }
    }
    if (operands.empty() || operands.size() > 2) stop(std::string("one cruise file and at most one output folder\n") + usage_line);
    o.cruise_file = operands[0];
    if (operands.size() == 2) o.output = operands[1];
    if (o.jobs == 0) {
        // hardware_concurrency returns 0 when the count is unknown; one job is used then.
        const unsigned n = std::thread::hardware_concurrency();
        o.jobs = n == 0 ? 1 : static_cast<int>(n);
    }
    return o;
}

// A non-empty UNDERWAY_BINDIR takes precedence. Otherwise the folder of the running executable is
// used, read through the /proc/self/exe link.
std::string program_folder() {
    const char* over = std::getenv("UNDERWAY_BINDIR");
    if (over != nullptr && *over != '\0') return over;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) stop("cannot find the folder of the underway program: " + ec.message());
    return self.parent_path().string();
}

bool is_executable(const std::string& p) {
    struct stat st {};
    // Requires a regular file that the process may execute. A folder with execute permission does
    // not count.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A last line without a newline is kept, and a trailing newline adds no empty line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The cells of one CSV line (no quoting: the suite's tables quote nothing).
std::vector<std::string_view> csv_cells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t comma = line.find(',', pos);
        cells.push_back(line.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    return cells;
}

// The numbers of one CSV column (found by a test on its header name), over
// the rows that hold a number there.
template <class Pick>
std::vector<double> csv_column(const std::string& csv, Pick pick, std::string& column) {
    std::vector<double> values;
    std::size_t pos = csv.find('\n');
    if (pos == std::string::npos) return values;
    const std::vector<std::string_view> head = csv_cells(std::string_view(csv).substr(0, pos));
    std::size_t index = head.size();
    for (std::size_t k = 0; k < head.size(); ++k) {
        if (pick(head[k])) {
            index = k;
            column = std::string(head[k]);
            break;
        }
    }
    if (index == head.size()) return values;
    ++pos;
    while (pos < csv.size()) {
        std::size_t end = csv.find('\n', pos);
        if (end == std::string::npos) end = csv.size();
        // Walk to the index-th cell of the row.
        std::size_t c = pos;
        // A row with fewer cells than index ends with c == end and adds nothing.
        for (std::size_t k = 0; k < index && c < end; ++k) {
            const std::size_t comma = csv.find(',', c);
            c = comma == std::string::npos || comma > end ? end : comma + 1;
        }
        if (c < end) {
            std::size_t stop_at = csv.find(',', c);
            if (stop_at == std::string::npos || stop_at > end) stop_at = end;
            const std::string cell = csv.substr(c, stop_at - c);
            char* e = nullptr;
            const double v = std::strtod(cell.c_str(), &e);
            // Only a cell that is wholly a finite number counts, allowing for a trailing \r on
            // CRLF lines. So "12.5" counts, while "12.5x", an empty cell and "nan" do not.
            if (e != cell.c_str() && (*e == '\0' || *e == '\r') && std::isfinite(v)) values.push_back(v);
        }
        pos = end + 1;
    }
    return values;
}

// Returns whether the column exists. mean is written only when count > 0, which is why callers
// also test n > 0. For example, the cells 1, 2 and x give mean 1.5 and count 2.
bool csv_column_mean(const std::string& csv, const std::string& name, double& mean, long& count) {
    std::string column;
    const std::vector<double> v = csv_column(csv, [&](std::string_view h) { return h == name; }, column);
    count = static_cast<long>(v.size());
    double sum = 0.0;
    for (double x : v) sum += x;
    if (count > 0) mean = sum / static_cast<double>(count);
    return !column.empty();
}

// go() runs the stages in a fixed order. A stage's output path (navigation_, gravity_, merge_,
// winds_, centrebeam_) stays empty when the stage is skipped, and later stages test these paths to
// decide whether they can run.
class Run {
public:
    Run(Options o, Cruise c, std::string cruise_name)
        : opt_(std::move(o)), cruise_(std::move(c)), cruise_name_(std::move(cruise_name)) {}
    int go();

private:
    std::string prog(const std::string& name) const { return bindir_ + "/" + name; }
    std::string in_partial(const std::string& rel) const { return partial_ + "/" + rel; }
    // Starts a stage's report; its status is "run" when the stage can run, else
    // it stays "skipped" and `why` says why.
    StageReport& begin(const std::string& name, const std::string& program, const std::string& missing_input);
    void finish(StageReport& st, std::chrono::steady_clock::time_point t0, int status);
    void fail(StageReport& st, const std::string& why);
    void collect_warnings(const StageReport& st, const std::string& log_rel);
    std::string summary_text(const std::string& footer) const;
    void write_summary(const std::string& folder, const std::string& footer);

    void stage_navimport();
    void finish_navimport();
    void stage_gravity();
    void stage_tolvard();
    void stage_mrglist();
    void stage_mgd77export();
    void stage_sorvane();
    void stage_marvik();
    void stage_mrgreport();

    Options opt_;
    Cruise cruise_;
    std::string cruise_name_;
    std::string bindir_, out_, partial_;
    std::vector<StageReport> stages_;
    WarningCounts warnings_;
    // Paths of stage outputs; an empty path means no stage produced that output.
    std::string navigation_, gravity_, merge_, winds_, centrebeam_;
    std::chrono::steady_clock::time_point started_;
    // navimport runs alongside the gravity days.
    pid_t navimport_pid_ = 0;
    // An index rather than a reference is kept, because later begin() calls push_back into stages_
    // and may move its elements.
    std::size_t navimport_stage_ = 0;
    std::chrono::steady_clock::time_point navimport_t0_;
    // Children that run_commands reaped while waiting for the pellum days. navimport's status is
    // looked up here, since a pid reaped there can no longer be waited for.
    std::map<pid_t, Reaped> reaped_;
};

// The returned reference points into stages_ and is valid only until the next begin() call.
StageReport& Run::begin(const std::string& name, const std::string& program, const std::string& missing_input) {
    stages_.push_back(StageReport{});
    StageReport& st = stages_.back();
    st.name = name;
    if (!missing_input.empty()) {
        st.why = missing_input;
    } else if (!is_executable(prog(program))) {
        st.why = "program " + program + " not found in " + bindir_;
        // A missing program is counted as a warning as well as making the stage skipped.
        warnings_["underway: a program of the suite is not installed: " + program]++;
    } else {
        st.status = "run";
    }
    return st;
}

void Run::fail(StageReport& st, const std::string& why) {
    // A navimport still running is waited for, so that nothing writes into
    // the unfinished folder after the run has stopped.
    if (navimport_pid_ != 0) {
        const auto it = reaped_.find(navimport_pid_);
        const int status = it != reaped_.end() ? it->second.status : wait_command(navimport_pid_);
        navimport_pid_ = 0;
        StageReport& nav = stages_[navimport_stage_];
        nav.status = status == 0 ? "ok" : "failed";
        if (status != 0) nav.why = "it ended with " + status_words(status);
    }
    // The summary is written into the partial folder and printed before stop() throws, so this
    // record survives the unwinding to main.
    st.status = "failed";
    st.why = why;
    write_summary(partial_, "\nthe run stopped at stage " + st.name + "; the unfinished output stays in " +
                                partial_ + "\n");
    // st.log is relative, so the message points into the partial folder. For gravity it names the
    // failing day's log.
    stop("stage " + st.name + " failed: " + why + "; see " + partial_ + "/" + st.log);
}

void Run::finish(StageReport& st, std::chrono::steady_clock::time_point t0, int status) {
    st.seconds = seconds_since(t0);
    // fail() throws, so "ok" is reached only when status is 0.
    if (status != 0) fail(st, "it ended with " + status_words(status));
    st.status = "ok";
}

void Run::collect_warnings(const StageReport& st, const std::string& log_rel) {
    count_warnings(read_text(in_partial(log_rel), "log"), st.name, warnings_);
}

void Run::stage_navimport() {
    // A given navigation file takes the place of navimport. The stage is shown as skipped with
    // that reason, and navigation_ is the given file.
    if (cruise_.has("navigation")) {
        navigation_ = cruise_.path("navigation");
        begin("navimport", "navimport", "navigation file given (key navigation)");
        return;
    }
    StageReport& st = begin("navimport", "navimport", cruise_.has("gps") ? "" : "no GPS log (key gps)");
    if (st.status != "run") return;
    st.log = "logs/navimport.log";
    Command c;
    c.argv = {prog("navimport")};
    if (cruise_.has("gps_smoothing")) c.argv.insert(c.argv.end(), {"-s", cruise_.get("gps_smoothing")});
    if (cruise_.has("gps_interval")) c.argv.insert(c.argv.end(), {"-i", cruise_.get("gps_interval")});
    if (cruise_.has("gps_max_speed")) c.argv.insert(c.argv.end(), {"-v", cruise_.get("gps_max_speed")});
    if (cruise_.has("gps_date")) c.argv.insert(c.argv.end(), {"-d", cruise_.get("gps_date")});
    c.argv.push_back(cruise_.path("gps"));
    c.argv.push_back(in_partial("navigation.nav"));
    // With stderr_path left empty, navimport's standard output and error both go to its log.
    c.stdout_path = in_partial(st.log);
    // Started now and waited for after the gravity days, which need no navigation.
    navimport_stage_ = stages_.size() - 1;
    navimport_t0_ = std::chrono::steady_clock::now();
    // Not waited for here; finish_navimport collects it, or fail() does if another stage stops the
    // run first.
    navimport_pid_ = start_command(c);
}

void Run::finish_navimport() {
    // There is nothing to collect when navimport was skipped or fail() already collected it.
    if (navimport_pid_ == 0) return;
    const pid_t pid = navimport_pid_;
    navimport_pid_ = 0;
    StageReport& st = stages_[navimport_stage_];
    int status = 0;
    auto ended = std::chrono::steady_clock::now();
    // If run_commands reaped navimport during the gravity days, its status and end time come from
    // reaped_. Its time then ends when it really ended, not at this call.
    const auto it = reaped_.find(pid);
    if (it != reaped_.end()) {
        status = it->second.status;
        ended = it->second.ended;
    } else {
        status = wait_command(pid);
        ended = std::chrono::steady_clock::now();
    }
    // Warnings are counted before the status check, so a failed navimport's warnings still reach
    // the summary that fail() writes.
    collect_warnings(st, st.log);
    st.seconds = std::chrono::duration<double>(ended - navimport_t0_).count();
    if (status != 0) fail(st, "it ended with " + status_words(status));
    st.status = "ok";
    navigation_ = in_partial("navigation.nav");
    for (const std::string& l : lines_of(read_text(in_partial(st.log), "log")))
        if (l.find("fix") != std::string::npos || l.find("dropped") != std::string::npos) st.figures.push_back(l);
}

void Run::stage_gravity() {
    StageReport& st = begin("gravity", "pellum", cruise_.has("gravity_log") ? "" : "no gravity meter log (key gravity_log)");
    if (st.status != "run") return;
    const auto t0 = std::chrono::steady_clock::now();
    st.log = "logs/pellum/";
    const std::string work = in_partial("work/gravity");
    fs::create_directories(work);
    fs::create_directories(in_partial("logs/pellum"));
    // pellum reads its header from its working folder.
    if (cruise_.has("gravity_header")) fs::copy_file(cruise_.path("gravity_header"), work + "/grav_tolts.header");

    const std::string log = read_text(cruise_.path("gravity_log"), "gravity meter log");
    // Each LogDay gives a byte range of the log, from begin to end, which is cut out below.
    std::vector<LogDay> days = split_log_days(log);
    // A log without a single reading still gets its series: a header and the end line.
    if (days.empty()) days.push_back(LogDay{0, 0, 0, log.size(), false, 0});
    std::vector<Command> commands;
    std::vector<std::int64_t> day_numbers;
    for (const LogDay& d : days) {
        const std::string name = day_name(d.day);
        // The warning is counted once per day that starts fresh.
        if (d.fresh_start)
            warnings_["gravity: a day filtered from a fresh start (the meter log's seconds stay shifted "
                      "for more than " + std::to_string(day_lookback_lines) + " readings before it)"]++;
        // Each day's slice goes to its own file, which becomes that day's pellum standard input.
        write_text(work + "/" + name + ".log", log.substr(d.begin, d.end - d.begin));
        Command c;
        c.argv = {prog("pellum"), "-U"};
        c.stdin_path = work + "/" + name + ".log";
        c.stdout_path = work + "/" + name + ".tolts";
        c.stderr_path = in_partial("logs/pellum/" + name + ".log");
        // All days run in the same work folder, where the header copy lies; only the input, output
        // and log files differ per day.
        c.cwd = work;
        if (cruise_.has("calibration")) c.env.push_back("PELLUM_CALIBRATION=" + cruise_.path("calibration"));
        commands.push_back(c);
        day_numbers.push_back(d.day);
    }
    // Runs at most opt_.jobs days at once. navimport, already started, may be reaped here and then
    // lands in reaped_.
    const std::vector<int> statuses = run_commands(commands, opt_.jobs, reaped_);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        // The first failing day in day order stops the run, even if a later day failed earlier in
        // time. st.log is narrowed to that day's log.
        if (statuses[i] != 0) {
            st.seconds = seconds_since(t0);
            st.log = "logs/pellum/" + fs::path(commands[i].stderr_path).filename().string();
            fail(st, "pellum on the day " + fs::path(commands[i].stdin_path).stem().string() + " ended with " +
                         status_words(statuses[i]));
        }
    }
    std::vector<std::string> outputs;
    std::set<std::string> seen;   // an event that two neighbouring days both report counts once
    for (std::size_t i = 0; i < commands.size(); ++i) {
        outputs.push_back(read_text(commands[i].stdout_path, "gravity series"));
        count_warnings(own_day_messages(read_text(commands[i].stderr_path, "log"), days[i], seen), "gravity",
                       warnings_);
    }

    std::string joined;
    // A Stop from joining is caught so the failure goes through fail(), which waits for navimport
    // and records the stage in the summary.
    try {
        joined = join_day_series(day_numbers, outputs);
    } catch (const Stop& s) {
        st.seconds = seconds_since(t0);
        fail(st, s.message);
    }
    gravity_ = in_partial("gravity.tolts");
    write_text(gravity_, joined);
    st.seconds = seconds_since(t0);
    st.status = "ok";
    // days is never empty here, so front() and back() are valid.
    const std::string range = " (" + day_name(days.front().day) + " .. " + day_name(days.back().day) + ")";
    st.figures.push_back(std::to_string(days.size()) + " days filtered, " + std::to_string(opt_.jobs) +
                         " at a time" + range);
    st.figures.push_back(std::to_string(count_series_values(joined)) + " minutes of gravity in gravity.tolts");
}

void Run::stage_tolvard() {
    StageReport& st = begin("tolvard", "tolvard", navigation_.empty() ? "no navigation (keys navigation or gps)" : "");
    if (st.status != "run") return;
    const auto t0 = std::chrono::steady_clock::now();
    st.log = "logs/tolvard.log";
    const std::string work = in_partial("work/merge");
    fs::create_directories(work);
    // tolvard copies comment.file from its working folder into the pedigree.
    if (cruise_.has("comments")) fs::copy_file(cruise_.path("comments"), work + "/comment.file");
    merge_ = in_partial("merge.mrg");
    Command c;
    c.argv = {prog("tolvard"), "NAVF", navigation_, "TOLMF", merge_};
    if (cruise_.has("depth")) c.argv.insert(c.argv.end(), {"DEPF", cruise_.path("depth")});
    if (cruise_.has("magnetics")) c.argv.insert(c.argv.end(), {"MAGF", cruise_.path("magnetics")});
    if (!gravity_.empty()) c.argv.insert(c.argv.end(), {"GRVF", gravity_});
    if (cruise_.has("spdmin")) c.argv.insert(c.argv.end(), {"SPDMIN", tolvard_number(cruise_.get("spdmin"))});
    if (cruise_.has("dgmax")) c.argv.insert(c.argv.end(), {"DGMAX", tolvard_number(cruise_.get("dgmax"))});
    if (cruise_.has("demax")) c.argv.insert(c.argv.end(), {"DEMAX", tolvard_number(cruise_.get("demax"))});
    if (cruise_.has("ignflags")) c.argv.insert(c.argv.end(), {"IGNFLAGS", cruise_.get("ignflags")});
    // MAGREF is always passed; it is "date" when the cruise file has no magref key.
    c.argv.insert(c.argv.end(), {"MAGREF", cruise_.get("magref", "date")});
    c.stdout_path = in_partial(st.log);
    c.cwd = work;
    // Each later stage starts only after the one before it has been waited for, since they read
    // its outputs, such as merge_.
    const int status = wait_command(start_command(c));
    collect_warnings(st, st.log);
    finish(st, t0, status);
    // The six cleaning statistics close tolvard's report.
    const std::vector<std::string> lines = lines_of(read_text(in_partial(st.log), "log"));
    bool after = false;
    for (const std::string& l : lines) {
        if (after) st.figures.push_back(l);
        if (l == "merge complete") after = true;
    }
    st.figures.push_back("MAGREF " + cruise_.get("magref", "date"));
}

void Run::stage_mrglist() {
    StageReport& st = begin("mrglist", "mrglist", merge_.empty() ? "no merge file" : "");
    if (st.status != "run") return;
    const auto t0 = std::chrono::steady_clock::now();
    st.log = "logs/mrglist.log";
    Command s;
    s.argv = {prog("mrglist"), "-s", merge_};
    s.stdout_path = in_partial("merge-summary.txt");
    s.stderr_path = in_partial(st.log);
    // If -s fails, finish() stops the run and -c is never started.
    int status = wait_command(start_command(s));
    if (status != 0) finish(st, t0, status);
    // Starts from a copy of s, then replaces argv and both output paths.
    Command c = s;
    c.argv = {prog("mrglist"), "-c", merge_};
    c.stdout_path = in_partial("merge.csv");
    c.stderr_path = in_partial("logs/mrglist-c.log");
    status = wait_command(start_command(c));
    if (status != 0) st.log = "logs/mrglist-c.log";
    finish(st, t0, status);
    // Reached only when both runs succeeded; a failure leaves these warnings uncounted.
    collect_warnings(st, "logs/mrglist.log");
    collect_warnings(st, "logs/mrglist-c.log");
    for (const std::string& l : lines_of(read_text(s.stdout_path, "merge summary")))
        if (l.rfind("merge file", 0) != 0) st.figures.push_back(l);
    const std::string csv = read_text(c.stdout_path, "merge listing");
    double mean = 0.0;
    long n = 0;
    if (csv_column_mean(csv, "mag_anomaly_nT", mean, n) && n > 0)
        st.figures.push_back("mean magnetic anomaly " + fixed(mean, 1) + " nT over " + std::to_string(n) + " values");
    if (csv_column_mean(csv, "free_air_mGal", mean, n) && n > 0)
        st.figures.push_back("mean free-air anomaly " + fixed(mean, 2) + " mGal over " + std::to_string(n) + " values");
}

void Run::stage_mgd77export() {
    StageReport& st = begin("mgd77export", "mgd77export", merge_.empty() ? "no merge file" : "");
    if (st.status != "run") return;
    const auto t0 = std::chrono::steady_clock::now();
    st.log = "logs/mgd77export.log";
    fs::create_directories(in_partial("mgd77"));
    Command c;
    c.argv = {prog("mgd77export"), merge_, cruise_.get("survey"), in_partial("mgd77")};
    c.stdout_path = in_partial(st.log);
    const int status = wait_command(start_command(c));
    collect_warnings(st, st.log);
    finish(st, t0, status);
    // Each file that exists adds a figure with its count of newline characters.
    for (const char* ext : {".m77t", ".h77t"}) {
        const std::string f = "mgd77/" + cruise_.get("survey") + ext;
        std::error_code ec;
        if (fs::exists(in_partial(f), ec)) {
            const std::string text = read_text(in_partial(f), "MGD77T file");
            const auto rows = std::count(text.begin(), text.end(), '\n');
            st.figures.push_back(f + ": " + std::to_string(rows) + " lines");
        }
    }
}

void Run::stage_sorvane() {
    StageReport& st = begin("sorvane", "sorvane", cruise_.has("met") ? "" : "no meteorological transmissions (key met)");
    if (st.status != "run") return;
    const auto t0 = std::chrono::steady_clock::now();
    st.log = "logs/sorvane.log";
    winds_ = in_partial("winds.csv");
    Command c;
    c.argv = {prog("sorvane"), "-c"};
    c.stdin_path = cruise_.path("met");
    c.stdout_path = winds_;
    c.stderr_path = in_partial(st.log);
    const int status = wait_command(start_command(c));
    collect_warnings(st, st.log);
    finish(st, t0, status);
    // Every log line that contains "rows" becomes a figure.
    for (const std::string& l : lines_of(read_text(in_partial(st.log), "log")))
        if (l.find("rows") != std::string::npos) st.figures.push_back(l);
    // The highest relative wind: the largest value in the relative wind speed column.
    std::string column;
    const std::vector<double> speeds = csv_column(
        read_text(winds_, "wind table"),
        [](std::string_view h) {
            // A header counts when it contains "rel" and either "speed" or "spd"; the first such
            // header is used.
            return h.find("rel") != std::string_view::npos &&
                   (h.find("speed") != std::string_view::npos || h.find("spd") != std::string_view::npos);
        },
        column);
    if (!speeds.empty())
        st.figures.push_back("highest relative wind " + fixed(*std::max_element(speeds.begin(), speeds.end()), 2) +
                             " (column " + column + ")");
}

void Run::stage_marvik() {
    StageReport& st = begin("marvik", "marvik", cruise_.has("centrebeam") ? "" : "no centre-beam records (key centrebeam)");
    if (st.status != "run") return;
    const auto t0 = std::chrono::steady_clock::now();
    st.log = "logs/marvik.log";
    centrebeam_ = in_partial("centrebeam.filtered");
    // Defaults of 100 and 7 apply when the keys are absent, and the same text goes into the figure
    // below.
    const std::string threshold = cruise_.get("marvik_threshold", "100");
    const std::string window = cruise_.get("marvik_window", "7");
    Command c;
    c.argv = {prog("marvik"), "-t", threshold, "-z", window, cruise_.path("centrebeam")};
    c.stdout_path = centrebeam_;
    c.stderr_path = in_partial(st.log);
    const int status = wait_command(start_command(c));
    collect_warnings(st, st.log);
    finish(st, t0, status);
    long records = 0, spikes = 0;
    for (const std::string& l : lines_of(read_text(centrebeam_, "filtered records"))) {
        // A line starting with a digit is a record. A line of "#" followed by a digit is a
        // commented-out spike, counted both as a record and as a spike. Any other line counts as
        // neither.
        if (!l.empty() && l[0] >= '0' && l[0] <= '9') ++records;
        if (l.size() > 1 && l[0] == '#' && l[1] >= '0' && l[1] <= '9') ++records, ++spikes;
    }
    st.figures.push_back(std::to_string(records) + " records, " + std::to_string(spikes) +
                         " spikes commented out (threshold " + threshold + " m, window " + window + ")");
}

void Run::stage_mrgreport() {
    StageReport& st = begin("mrgreport", "mrgreport", merge_.empty() ? "no merge file" : "");
    if (st.status != "run") return;
    const auto t0 = std::chrono::steady_clock::now();
    st.log = "logs/mrgreport.log";
    Command c;
    // mrgreport reads tolvard's log, which exists here because merge_ is set only by
    // stage_tolvard.
    c.argv = {prog("mrgreport"), "-t", "Survey " + cruise_.get("survey"), "-l", in_partial("logs/tolvard.log")};
    // The wind table and filtered depths are passed only when their stages ran.
    if (!winds_.empty()) c.argv.insert(c.argv.end(), {"-w", winds_});
    if (!centrebeam_.empty()) c.argv.insert(c.argv.end(), {"-d", centrebeam_});
    c.argv.push_back(merge_);
    c.argv.push_back(in_partial("report.html"));
    c.stdout_path = in_partial(st.log);
    const int status = wait_command(start_command(c));
    collect_warnings(st, st.log);
    finish(st, t0, status);
    st.figures.push_back("report.html");
}

std::string Run::summary_text(const std::string& footer) const {
    const std::string header = "underway: survey " + cruise_.get("survey") + ", cruise file " + cruise_name_ + "\n" +
                               "output folder " + out_ + "\n\n";
    return format_summary(header, stages_, warnings_, footer);
}

void Run::write_summary(const std::string& folder, const std::string& footer) {
    const std::string text = summary_text(footer);
    write_text(folder + "/summary.txt", text);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

int Run::go() {
    started_ = std::chrono::steady_clock::now();
    bindir_ = program_folder();
    std::string out = opt_.output.empty() ? cruise_.get("survey") : opt_.output;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    out_ = fs::absolute(out).lexically_normal().string();
    partial_ = out_ + ".partial";
    std::error_code ec;
    // is_symlink also catches a dangling link, which exists() reports as absent.
    if (fs::exists(out_, ec) || fs::is_symlink(out_, ec)) {
        if (!opt_.force) stop("the output folder " + out_ + " exists; --force replaces it");
        // A folder is replaced only if it holds the marker file that this program writes.
        if (!fs::exists(out_ + "/" + marker_name, ec))
            stop(out_ + " was not written by underway; it is not replaced, not even with --force");
    }
    if (fs::exists(partial_, ec) || fs::is_symlink(partial_, ec)) {
        if (!opt_.force)
            stop("an unfinished run's folder " + partial_ + " exists (kept for inspection); remove it or use --force");
        if (!fs::exists(partial_ + "/" + marker_name, ec))
            stop(partial_ + " was not written by underway; it is not replaced, not even with --force");
        fs::remove_all(partial_);
    }
    fs::create_directories(partial_ + "/logs");
    // The marker is written first, so a later --force can recognise even an unfinished folder as
    // this program's.
    write_text(partial_ + "/" + marker_name, "output folder of underway; --force may replace it\n");

    // navimport is started before the gravity days and finished after them, so the two run side by
    // side.
    stage_navimport();
    stage_gravity();
    finish_navimport();
    stage_tolvard();
    stage_mrglist();
    stage_mgd77export();
    stage_sorvane();
    stage_marvik();
    stage_mrgreport();

    fs::remove_all(partial_ + "/work");
    std::string footer = "\nall stages that ran succeeded in " + fixed(seconds_since(started_), 2) + " s\n";
    if (!merge_.empty() && fs::exists(partial_ + "/report.html", ec)) footer += "report: " + out_ + "/report.html\n";
    footer += "summary: " + out_ + "/summary.txt\n";
    // Unlike write_summary, this prints nothing. The printed text is read back from the renamed
    // folder below.
    write_text(partial_ + "/summary.txt", summary_text(footer));
    if (fs::exists(out_, ec)) fs::remove_all(out_);
    // rename moves the whole folder in one step; it fails if the two paths lie on different file
    // systems.
    if (std::rename(partial_.c_str(), out_.c_str()) != 0)
        stop("cannot rename " + partial_ + " to " + out_ + ": " + std::strerror(errno));
    const std::string text = read_text(out_ + "/summary.txt", "summary");
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) stop("cannot write the summary to standard output");
    return 0;
}

}  // namespace

int run_underway(int argc, char** argv) {
    // --help and --version count only as the sole argument; anywhere else they reach
    // parse_options.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage_line, stdout);
        std::fputs("Runs the underway chain (navigation, gravity, merge, exports, wind, depth filter, report)\n"
                   "on one cruise described by a cruise file; see underway(1) and underway-cruise(5).\n"
                   "  --force   replace an earlier output folder of underway\n"
                   "  -j N      filter N days of gravity at a time [number of cores]\n",
                   stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) stop("cannot write to standard output");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("underway (underway) " UNDERWAY_VERSION "\n", stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) stop("cannot write to standard output");
        return 0;
    }
    Options o = parse_options(argc, argv);
    const std::string text = read_text(o.cruise_file, "cruise file");
    std::error_code ec;
    const fs::path abs = fs::absolute(o.cruise_file, ec);
    const std::string folder = abs.parent_path().string();
    Cruise cruise = parse_cruise(text, o.cruise_file, folder);
    check_inputs(cruise, o.cruise_file);
    // The summary header shows the cruise file as a normalised absolute path.
    Run run(std::move(o), std::move(cruise), abs.lexically_normal().string());
    return run.go();
}

}  // namespace underway
