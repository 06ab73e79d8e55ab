// MGD77 exchange of merge files: the tab-separated MGD77T pair (data file
// <id>.m77t, header file <id>.h77t, each opening with a row of column names)
// and the older fixed-column MGD77 form (120-character data records after 24
// header records of 80 characters). mgd77export writes a merge file as MGD77T;
// mgd77import reads either form back into the merge program's inputs.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mgd77 {

// A stop of the run: the message (without the program name) and the status.
struct Stop : std::runtime_error {
    int status;
    Stop(const std::string& message, int st) : std::runtime_error(message), status(st) {}
};
[[noreturn]] void stop(const std::string& message, int status = 1);

// The MGD77T data columns, in file order.
enum column : int {
    SURVEY_ID, TIMEZONE, DATE, TIME, LAT, LON, POS_TYPE, NAV_QUALCO, BAT_TTIME, CORR_DEPTH,
    BAT_CPCO, BAT_TYPCO, BAT_QUALCO, MAG_TOT, MAG_TOT2, MAG_RES, MAG_RESSEN, MAG_DICORR,
    MAG_SDEPTH, MAG_QUALCO, GRA_OBS, EOTVOS, FREEAIR, GRA_QUALCO, LINEID, POINTID,
};
inline constexpr int data_columns = 26;
extern const std::array<const char*, data_columns> data_column_names;

// The MGD77T header columns, in file order.
inline constexpr int header_columns = 58;
extern const std::array<const char*, header_columns> header_column_names;

// Gravity formula code of the 1967 international formula, and the code for a
// reference field named in the text fields only.
inline constexpr const char* formula_1967_code = "3";
inline constexpr const char* reffield_other_code = "88";

// ---- numbers -------------------------------------------------------------

// A plain decimal number: optional sign, digits, optional point and digits (no
// exponent, no blanks). False for anything else.
bool parse_decimal(std::string_view s, double& value);

// Appends `units` / 10^decimals with exactly `decimals` decimals ("-0.5" for
// -5 with 1; never "-0.0").
void append_scaled(std::string& out, std::int64_t units, int decimals);

// Normal gravity of the 1967 formula in mGal at a latitude in degrees, in the
// merge program's single-precision arithmetic (978031.846 held as a float).
float normal_gravity_1967(float lat);

// ---- one data point as both forms carry it ---------------------------------

struct Point {
    bool has_time = false;
    std::int64_t utc = 0;           // Unix seconds, UTC
    bool has_position = false;
    double lat = 0.0, lon = 0.0;    // degrees
    bool has_depth = false, has_total = false, has_gravity = false, has_eotvos = false;
    double depth = 0.0;             // corrected depth, m
    double total = 0.0;             // total field, nT
    double gravity = 0.0;           // observed gravity (Eötvös corrected), mGal
    double eotvos = 0.0;            // Eötvös correction, mGal
};

// A problem with one row: what is wrong, for a message naming file and row.
struct RowError {
    std::string what;
};

// Splits an MGD77T row at its tabs into `fields` (a trailing carriage return
// is dropped).
void split_tabs(std::string_view row, std::vector<std::string_view>& fields);

// One MGD77T data row, already split. Rows of 24 or 25 fields (the trailing,
// empty line and point identifiers left off) are taken; any other count, a
// number field holding text, a bad date or time, or a position out of range
// is an error.
bool parse_t_row(const std::vector<std::string_view>& fields, Point& p, RowError& e);

// One fixed-column data record of 120 characters (type "5", or "3" of the
// first edition). Fields filled with nines are absent.
inline constexpr std::size_t fixed_data_length = 120;
inline constexpr std::size_t fixed_header_length = 80;
inline constexpr int fixed_header_records = 24;
bool parse_fixed_record(std::string_view rec, Point& p, RowError& e);

// ---- the programs ----------------------------------------------------------

// Each returns the exit status; every stop of the run ends here.
int export_main(int argc, char** argv);
int import_main(int argc, char** argv);

// ---- export ----------------------------------------------------------------

struct ExportSummary {
    long long records = 0;
    long long gravity_without_eotvos = 0;   // total gravity whose free-air anomaly is absent
    std::string data_path, header_path;
};

// Writes OUTDIR/ID.m77t and OUTDIR/ID.h77t from the merge file; never
// overwrites an existing file. `program` names the writer in ADD_DOC.
ExportSummary export_merge(const std::string& merge_path, const std::string& survey_id,
                           const std::string& outdir, const std::string& program);

// The MGD77T data rows of a merge file image (pedigree and data records), and
// what the header needs; for the exporter and the fuzz harness.
struct MergeExport {
    std::string rows;              // data rows, each ended by a newline
    long long records = 0;
    long long gravity_without_eotvos = 0;
    std::int64_t first = 0, last = 0;
    double lat_min = 0, lat_max = 0, lon_left = 0, lon_right = 0;
    std::string reffield;          // the pedigree's "##RF:" text, empty when absent
};
MergeExport export_rows(std::string_view image, const std::string& name,
                        const std::string& survey_id);

// The header file's two rows.
std::string header_text(const MergeExport& m, const std::string& survey_id,
                        const std::string& merge_name, const std::string& program,
                        std::int64_t now);

// ---- import ----------------------------------------------------------------

// Why a row did not reach the navigation file, and why a value did not reach
// its series.
struct ImportCounts {
    long long rows = 0;
    long long fixes = 0;
    long long no_time = 0, no_position = 0, backwards = 0, duplicate = 0, out_of_era = 0;
    long long depth = 0, total = 0, gravity = 0;
    long long gravity_no_eotvos = 0;
    long long depth_unfit = 0, total_unfit = 0, gravity_unfit = 0;
};

// A series file in two parts: its header lines, and its data lines with the
// end marker (empty when the series holds no value).
struct SeriesText {
    std::string head, body;
};

// The suite's inputs built from a cruise file, in memory.
struct ImportResult {
    std::string format;            // "MGD77T" or "MGD77"
    std::string survey_id;
    std::string nav_head, nav_body;   // navigation file: pedigree, then fixes
    SeriesText depth, total, gravity;
    ImportCounts counts;
};

// `header` is the .h77t image, read when `header_name` is not empty. `name`
// is the file named in messages and in the pedigree; `now` is the time of
// the run.
ImportResult import_cruise(std::string_view image, const std::string& name,
                           std::string_view header, const std::string& header_name,
                           const std::string& program, std::int64_t now,
                           std::int64_t source_mtime);

// Writes the result into the new folder outdir (through outdir.partial).
void write_import(const ImportResult& r, const std::string& outdir);

// The summary printed after an import.
std::string import_summary(const ImportResult& r, const std::string& name,
                           const std::string& outdir);

}  // namespace mgd77
