// mgd77import: an MGD77T or fixed-column MGD77 cruise file as the merge
// program's inputs: a navigation file, and depth, magnetics and gravity series
// in the time-series text format, all in UTC.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "mgd77.h"
#include "mgd77_io.h"
#include "pedigree_record.h"
#include "records.h"
#include "tolts_layout.h"
#include "utc.h"

namespace mgd77 {

namespace {

const char* const import_usage =
    "Usage: mgd77import cruise-file OUTDIR\n"
    "Reads an MGD77 cruise into the merge program's inputs; see mgd77import(1).\n"
    "cruise-file: an MGD77T data file (its .h77t beside it is read when present) or a\n"
    "fixed-column MGD77 file. OUTDIR, a new folder, receives navigation.nav and the\n"
    "series depth.tolts, magnetics.tolts and gravity.tolts (one without values is not\n"
    "written), all in UTC.\n";

// Times the series and the navigation file can carry: the series' two-digit
// years place 1950..2049, the merge program ends its time base in 2037.
constexpr std::int64_t era_begin = -631152000;   // 1950-01-01 00:00:00
// Rows outside era_begin..era_end are counted as out_of_era and left out.
constexpr std::int64_t era_end = records::end_of_time;

// The gravity series holds gravity in mGal less the merge program's offset.
constexpr std::int64_t gravity_offset = 972797;

// A series value field holds -9999..99999; 0 marks a missing value.
bool fits_series(std::int64_t v) { return v != 0 && v >= -9999 && v <= 99999; }

// Message form: "name: row N: what".
std::string row_message(const std::string& name, long long row, const std::string& what) {
    return name + ": row " + std::to_string(row) + ": " + what;
}

// One series file being written: up to six timed values per line, a new line
// for each new date.
class SeriesWriter {
public:
    // type is the letter written after yymmdd on each data line.
    SeriesWriter(char type) : type_(type) {}

    // A new line starts when the UTC day changes or when the current line already holds
    // groups_per_line values. Each line begins with the tag yymmdd + type, and each value adds
    // hhmmss, five value columns and a flag column.
    void add(std::int64_t t, std::int64_t value) {
        // Floor division, as in export_rows, so negative times fall on the previous day.
        const std::int64_t day = t >= 0 ? t / 86400 : (t - 86399) / 86400;
        if (day != day_ || on_line_ == tolts::groups_per_line) {
            // Only a line that holds values is ended. On the first call, on_line_ is 0.
            if (on_line_ > 0) body_ += '\n';
            if (day != day_) {
                day_ = day;
                const records::UtcTime u = records::utc_fields(day * 86400);
                tag_.clear();
                put2(tag_, u.year % 100);
                put2(tag_, u.month);
                put2(tag_, u.day);
                tag_ += type_;
                // first_ is set once, at the first value. last_ follows every day change, so it
                // ends as the date of the last day.
                if (count_ == 0) first_ = tag_.substr(0, 6);
                last_ = tag_.substr(0, 6);
            }
            body_ += tag_;
            on_line_ = 0;
        }
        const auto s = static_cast<int>(t - day * 86400);
        put2(body_, s / 3600);
        put2(body_, s % 3600 / 60);
        put2(body_, s % 60);
        // The value right-aligned in its five columns, then the flag column
        // (not flagged).
        char v[6] = {' ', ' ', ' ', ' ', ' ', ' '};
        const bool negative = value < 0;
        auto u = static_cast<std::uint32_t>(negative ? -value : value);
        int k = 4;
        do {
            v[k--] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (negative) v[k] = '-';
        body_.append(v, 6);
        ++on_line_;
        ++count_;
    }

    long long count() const { return count_; }
    const std::string& first_date() const { return first_; }
    const std::string& last_date() const { return last_; }

    // A sizing estimate: about 13 characters a value, plus 8 for each line's tag and line end.
    void reserve(std::size_t values) { body_.reserve(values * 13 + values / 6 * 8); }

    // The file: the given header lines, the data lines and the end marker.
    SeriesText finish(std::string header) {
        // A series with no values yields an empty SeriesText, whose empty body tells write_import
        // to skip the file.
        if (count_ == 0) return {};
        body_ += '\n';
        body_ += tolts::end_marker;
        body_ += '\n';
        return {std::move(header), std::move(body_)};
    }

private:
    static void put2(std::string& s, int v) {
        s += static_cast<char>('0' + v / 10);
        s += static_cast<char>('0' + v % 10);
    }
    char type_;
    std::string body_, tag_, first_, last_;
    std::int64_t day_ = INT64_MIN;
    int on_line_ = 0;
    long long count_ = 0;
};

// A gravity header the merge program accepts: the meter line, two zero-reading
// lines (dates in columns 41-46, readings in 63-71) and the formula line.
std::string gravity_header(const std::string& source, const SeriesWriter& g) {
    // Pads with spaces so the date starts at zero_date_col and the reading at zero_reading_col.
    // resize also cuts anything longer.
    auto zero_line = [](const char* label, const std::string& yymmdd) {
        std::string line = std::string("# no zero meter reading ") + label;
        line.resize(static_cast<std::size_t>(tolts::zero_date_col - 1), ' ');
        line += yymmdd;
        line.resize(static_cast<std::size_t>(tolts::zero_reading_col - 1), ' ');
        line += "     0.00 mgal\n";
        return line;
    };
    std::string h = "# gravity series from " + source + " by mgd77import: observed gravity less Eotvos\n";
    h += "# BGM-3 meter line: the meter is not known (imported series)\n";
    // Dates are the yymmdd of the series' first and last days. They are empty if the series has no
    // values, in which case finish drops this header.
    h += zero_line("(begin date)", g.first_date());
    h += zero_line("(end date)", g.last_date());
    h += "# field formula type: 1967 GRS\n";
    h += "# stored values = gravity in mgal - 972797\n";
    return h;
}

// Keeps at most 80 characters, turns control characters into spaces, and trims blanks at both
// ends, for ids and names placed in output text.
std::string trimmed_text(std::string_view s) {
    std::string r(s.substr(0, 80));
    for (char& c : r)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    while (!r.empty() && r.back() == ' ') r.pop_back();
    while (!r.empty() && r.front() == ' ') r.erase(r.begin());
    return r;
}

// Lines of a file image; the last one must end with a line end.
class Lines {
public:
    Lines(std::string_view image, std::string name) : image_(image), name_(std::move(name)) {}
    // Returns each line without its '\n'. A '\r' is left for the caller. A last line with no line
    // end stops the program, not returns false. number_ is advanced first, so the error names that
    // row.
    bool next(std::string_view& line) {
        if (pos_ >= image_.size()) return false;
        const std::size_t end = image_.find('\n', pos_);
        ++number_;
        if (end == std::string_view::npos)
            stop(row_message(name_, number_, "the row is cut short: the file ends inside it"));
        line = image_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }
    long long number() const { return number_; }

private:
    std::string_view image_;
    std::string name_;
    std::size_t pos_ = 0;
    long long number_ = 0;
};

// The survey id of an MGD77T header pair of rows (names, then values).
std::string read_header_rows(Lines& lines, const std::string& name) {
    std::string_view names_row, values_row;
    std::vector<std::string_view> names, values;
    if (!lines.next(names_row)) stop(name + ": the header file is empty");
    split_tabs(names_row, names);
    if (names.size() < 2 || names[0] != "SURVEY_ID" || names[1] != "FORMAT_77")
        stop(row_message(name, 1, "it is not the header's column row (SURVEY_ID, FORMAT_77, ...)"));
    if (!lines.next(values_row)) stop(name + ": the header has no row of values after its column row");
    split_tabs(values_row, values);
    if (values.size() != names.size())
        stop(row_message(name, 2, "it has " + std::to_string(values.size()) + " columns, " +
                                      std::to_string(names.size()) + " expected"));
    return trimmed_text(values[0]);
}

}  // namespace

// Detects the form from the first row: MGD77T with a column row, MGD77T with header rows first, or
// fixed-column with or without its header records. It then reads every data row in order and
// builds the pedigree-headed navigation file and the three series.
ImportResult import_cruise(std::string_view image, const std::string& name,
                           std::string_view header, const std::string& header_name,
                           const std::string& program, std::int64_t now,
                           std::int64_t source_mtime) {
    ImportResult r;
    if (image.empty()) stop(name + " is empty");
    Lines lines(image, name);
    std::string_view line;
    // The image is not empty, so this either yields the first line or stops.
    lines.next(line);
    std::string_view first = line;
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);

    std::vector<std::string_view> fields;
    bool tab_form = false;
    if (first.substr(0, 10) == "SURVEY_ID\t") {
        tab_form = true;
        r.format = "MGD77T";
        split_tabs(first, fields);
        if (fields.size() > 1 && fields[1] == "FORMAT_77") {
            // The header rows at the head of the data file, as GMT keeps them.
            Lines again(image, name);
            r.survey_id = read_header_rows(again, name);
            lines = again;
        } else {
            if (fields.size() != data_columns)
                stop(row_message(name, 1, "the column row has " + std::to_string(fields.size()) +
                                              " columns, " + std::to_string(data_columns) + " expected"));
            for (int i = 0; i < data_columns; ++i)
                if (fields[static_cast<std::size_t>(i)] != data_column_names[static_cast<std::size_t>(i)])
                    stop(row_message(name, 1, "column " + std::to_string(i + 1) + " of the column row is \"" +
                                                  trimmed_text(fields[static_cast<std::size_t>(i)]) + "\", " +
                                                  data_column_names[static_cast<std::size_t>(i)] + " expected"));
            // A header file is read only when import_main found one beside the data file. It
            // supplies the survey id.
            if (!header_name.empty()) {
                Lines h(header, header_name);
                r.survey_id = read_header_rows(h, header_name);
            }
        }
    } else {
        std::size_t len = first.size();
        if (len != fixed_header_length && len != fixed_data_length)
            stop(row_message(name, 1, "the file is neither MGD77T (its first row is not the column row "
                                      "SURVEY_ID, TIMEZONE, DATE, ...) nor fixed-column MGD77 (records of " +
                                          std::to_string(fixed_data_length) + " characters after " +
                                          std::to_string(fixed_header_records) + " header records of " +
                                          std::to_string(fixed_header_length) + ")"));
        r.format = "MGD77";
        if (len == fixed_header_length) {
            // The header records: exactly 24 of 80 characters.
            for (int k = 2; k <= fixed_header_records; ++k) {
                std::string_view h;
                if (!lines.next(h)) stop(name + ": the file ends inside its header records");
                if (!h.empty() && h.back() == '\r') h.remove_suffix(1);
                if (h.size() != fixed_header_length)
                    stop(row_message(name, k, "header record " + std::to_string(k) + " is " +
                                                   std::to_string(h.size()) + " characters long, " +
                                                   std::to_string(fixed_header_length) + " expected"));
            }
            r.survey_id = trimmed_text(first.substr(1, 8));
        }
    }

    SeriesWriter depth('d'), total('m'), gravity('g');
    std::string& nav_body = r.nav_body;
    {
        // About 80 characters a row at the least: room for every fix and value.
        const std::size_t rows = image.size() / 60 + 1;
        nav_body.reserve(rows * records::nav_reclen);
        depth.reserve(rows);
        total.reserve(rows);
        gravity.reserve(rows);
    }
    // INT64_MIN lets the first timed row pass the order checks.
    std::int64_t last = INT64_MIN;
    Point p;
    RowError e;
    // A fixed-column file without header records already has its first data record in line.
    // pending makes the loop parse that record before reading on.
    bool pending = !tab_form && first.size() == fixed_data_length;
    for (;;) {
        if (!pending && !lines.next(line)) break;
        pending = false;
        const long long row = lines.number();
        bool ok;
        if (tab_form) {
            split_tabs(line, fields);
            ok = parse_t_row(fields, p, e);
            // If no header gave an id, the first row that parses supplies one, even if that row is
            // later left out.
            if (ok && r.survey_id.empty()) r.survey_id = trimmed_text(fields[SURVEY_ID]);
        } else {
            ok = parse_fixed_record(line, p, e);
            if (ok && r.survey_id.empty()) r.survey_id = trimmed_text(line.substr(1, 8));
        }
        if (!ok) stop(row_message(name, row, e.what));
        ImportCounts& c = r.counts;
        ++c.rows;
        // Each left-out row is counted once, under the first reason that matches. last changes
        // only on accepted fixes, so a repeat of the last accepted time counts as a duplicate.
        if (!p.has_time) { ++c.no_time; continue; }
        if (!p.has_position) { ++c.no_position; continue; }
        if (p.utc < era_begin || p.utc >= era_end) { ++c.out_of_era; continue; }
        if (p.utc < last) { ++c.backwards; continue; }
        if (p.utc == last) { ++c.duplicate; continue; }
        last = p.utc;

        records::NavRecord fix;
        // The era check above keeps utc within the merge program's time base before it is narrowed
        // to 32 bits.
        fix.time = static_cast<std::int32_t>(p.utc);
        fix.pos = records::encode_position(p.lat, p.lon);
        unsigned char rec[records::nav_reclen];
        records::encode_nav(fix, rec);
        nav_body.append(reinterpret_cast<const char*>(rec), records::nav_reclen);
        ++c.fixes;

        // Values are rounded to whole units. One that rounds to 0, like a depth of 0.4, is refused
        // because 0 marks missing in a series.
        if (p.has_depth) {
            const std::int64_t v = std::llround(p.depth);
            if (fits_series(v)) depth.add(p.utc, v);
            else ++c.depth_unfit;
        }
        if (p.has_total) {
            const std::int64_t v = std::llround(p.total);
            if (fits_series(v)) total.add(p.utc, v);
            else ++c.total_unfit;
        }
        if (p.has_gravity) {
            if (!p.has_eotvos) {
                ++c.gravity_no_eotvos;
            } else {
                // The meter's gravity before the Eötvös correction: the merge
                // program applies its own.
                const std::int64_t v = std::llround(p.gravity - p.eotvos) - gravity_offset;
                if (fits_series(v)) gravity.add(p.utc, v);
                else ++c.gravity_unfit;
            }
        }
    }
    r.counts.depth = depth.count();
    r.counts.total = total.count();
    r.counts.gravity = gravity.count();

    const std::string source = trimmed_text(name);
    const std::string survey = r.survey_id.empty() ? "(unnamed)" : r.survey_id;
    constexpr std::size_t R = records::nav_reclen;
    char ft[16];
    // The record length is right-aligned in four columns, followed by a blank, at the head of the
    // ##FT: text.
    std::snprintf(ft, sizeof ft, "%4zu ", R);
    std::string& h = r.nav_head;
    // Each pedigree_line call is given the record length R. The ##*end line closes the pedigree
    // block.
    h = records::pedigree_line("##FT:", std::string(ft) + "tolnav by mgd77import", R);
    h += records::pedigree_line("##FN:", "navigation.nav", R);
    h += records::pedigree_line("##FD:", records::pedigree_time(now), R);
    h += records::pedigree_line("##PN:", program, R);
    h += records::pedigree_line("##IN1:", source, R);
    h += records::pedigree_line("##ID1:", records::pedigree_time(source_mtime), R);
    h += records::pedigree_line("##CM:", r.format + " survey " + survey, R);
    h += records::pedigree_line("##*end", " FILE PEDIGREE ******", R);

    const std::string from = r.format + " survey " + survey + " (" + source + ")";
    r.depth = depth.finish("# depth series from " + from + " by mgd77import: CORR_DEPTH, metres\n");
    r.total = total.finish("# magnetics series from " + from + " by mgd77import: MAG_TOT, nT\n");
    // gravity_header's argument is evaluated before finish runs, and finish does not touch the
    // dates.
    r.gravity = gravity.finish(gravity_header(from, gravity));
    return r;
}

// Creates OUTDIR.partial, writes navigation.nav and each series that has values into it, then
// renames the folder to outdir. An existing outdir, or a leftover .partial from an earlier run,
// stops the import first.
void write_import(const ImportResult& r, const std::string& outdir) {
    struct stat st {};
    if (lstat(outdir.c_str(), &st) == 0) stop(outdir + " exists already; the output folder must be new");
    const std::string partial = outdir + ".partial";
    if (lstat(partial.c_str(), &st) == 0)
        stop(partial + " exists: an earlier import did not finish; remove it first");
    TempFiles temps;
    if (mkdir(partial.c_str(), 0755) != 0) stop("cannot create " + partial + ": " + std::strerror(errno));
    temps.add_dir(partial);
    write_new_file(partial + "/navigation.nav", {r.nav_head, r.nav_body}, temps);
    const std::pair<const SeriesText*, const char*> series[] = {
        {&r.depth, "/depth.tolts"}, {&r.total, "/magnetics.tolts"}, {&r.gravity, "/gravity.tolts"}};
    for (const auto& [text, file] : series)
        if (!text->body.empty()) write_new_file(partial + file, {text->head, text->body}, temps);
    // The folder takes its final name only after every file inside it has been written.
    if (rename(partial.c_str(), outdir.c_str()) != 0)
        stop("cannot rename " + partial + " to " + outdir + ": " + std::strerror(errno));
    temps.commit();
}

std::string import_summary(const ImportResult& r, const std::string& name,
                           const std::string& outdir) {
    const ImportCounts& c = r.counts;
    auto n = [](long long v) { return std::to_string(v); };
    auto series = [&n](const char* file, long long count) {
        char text[96];
        // Pads the file name to 16 columns so the counts line up with the navigation line.
        std::snprintf(text, sizeof text, "  %-16s %s\n", file,
                      count > 0 ? (n(count) + " values").c_str() : "no values: not written");
        return std::string(text);
    };
    std::string s = "mgd77import: " + name + " (" + r.format + ", survey " +
                    (r.survey_id.empty() ? "(unnamed)" : r.survey_id) + "): " + n(c.rows) +
                    " rows read\n";
    s += "  navigation.nav   " + n(c.fixes) + " fixes\n";
    s += series("depth.tolts", c.depth);
    s += series("magnetics.tolts", c.total);
    s += series("gravity.tolts", c.gravity);
    s += "  rows left out: " + n(c.no_time) + " without a time, " + n(c.no_position) +
         " without a position, " + n(c.out_of_era) + " outside 1950..2036, " + n(c.backwards) +
         " out of time order, " + n(c.duplicate) + " duplicate times\n";
    s += "  values left out: " + n(c.gravity_no_eotvos) + " gravity without EOTVOS; beyond the series' "
         "-9999..99999 (or 0): " + n(c.depth_unfit) + " depths, " + n(c.total_unfit) +
         " total fields, " + n(c.gravity_unfit) + " gravities\n";
    s += "  written into " + outdir + "\n";
    return s;
}

// argv[1] is the cruise file and argv[2] a folder that must not exist yet. Checking the folder
// first avoids reading a cruise file whose output could not be written.
int import_main(int argc, char** argv) {
    const std::string program = "mgd77import";
    return run_program_main(program, argc, argv, import_usage, [&]() {
        if (argc != 3) stop(std::string("a cruise file and an output folder are needed\n") + import_usage, 2);
        const std::string path = argv[1], outdir = argv[2];
        struct stat st {};
        if (lstat(outdir.c_str(), &st) == 0) stop(outdir + " exists already; the output folder must be new");
        const FileImage image(path);
        std::int64_t mtime = 0;
        // If stat fails, mtime stays 0, and the pedigree ##ID1: line is built from that.
        if (stat(path.c_str(), &st) == 0) mtime = static_cast<std::int64_t>(st.st_mtime);
        std::unique_ptr<FileImage> header;
        std::string header_name;
        // For "x.m77t", the header "x.h77t" is read if it exists. Otherwise header_name is
        // cleared, which tells import_cruise there is no header file.
        if (path.size() > 5 && path.compare(path.size() - 5, 5, ".m77t") == 0) {
            header_name = path.substr(0, path.size() - 5) + ".h77t";
            if (stat(header_name.c_str(), &st) == 0) header = std::make_unique<FileImage>(header_name);
            else header_name.clear();
        }
        const ImportResult r = import_cruise(image.view(), path,
                                             header ? header->view() : std::string_view(), header_name,
                                             program + " (underway) " + UNDERWAY_VERSION,
                                             static_cast<std::int64_t>(std::time(nullptr)), mtime);
        write_import(r, outdir);
        put_stdout(import_summary(r, path, outdir));
    });
}

}  // namespace mgd77
