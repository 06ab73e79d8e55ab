// mgd77export: a merge file as an MGD77T pair, one data row per merge record,
// in UTC, each value to the resolution the merge file holds.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mgd77.h"
#include "mgd77_io.h"
#include "pedigree_record.h"
#include "records.h"
#include "utc.h"

namespace mgd77 {

namespace {

// Shown on an argument-count error, together with the reason, and handed to run_program_main for
// its own use.
const char* const export_usage =
    "Usage: mgd77export merge-file SURVEY_ID [OUTDIR]\n"
    "Writes a merge file as an MGD77T pair, in UTC; see mgd77export(1).\n"
    "The pair is OUTDIR/SURVEY_ID.m77t (data) and OUTDIR/SURVEY_ID.h77t (header);\n"
    "existing files are never overwritten. SURVEY_ID: 1 to 8 letters, digits, '_'\n"
    "or '-'. OUTDIR defaults to the current folder.\n";

// Writes v as exactly two decimal digits, so it is only right for 0..99: 7 gives "07". Callers
// pass months, days, hours, minutes and the two halves of a year.
void append2(std::string& out, int v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
}

// Builds yyyymmdd by splitting the year into century and year of century: 2001-01-15 gives "20"
// "01" "01" "15", that is "20010115".
void append_date(std::string& out, const records::UtcTime& u) {
    append2(out, u.year / 100);
    append2(out, u.year % 100);
    append2(out, u.month);
    append2(out, u.day);
}

// Turns Unix seconds into the yyyymmdd text of the UTC day, for the DATE_CREAT, DATE_DEP and
// DATE_ARR header values.
std::string date_text(std::int64_t t) {
    std::string s;
    append_date(s, records::utc_fields(t));
    return s;
}

// Text for a header field: no tabs, line ends or other control characters.
std::string field_text(const std::string& s) {
    // The length stays the same, because each control character becomes one space. A tab or line
    // end inside a value therefore cannot add a column or a row to the tab-separated header.
    std::string r = s;
    for (char& c : r)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return r;
}

// The id becomes part of both output file names, so allowing only ASCII letters, digits, '_' and
// '-' keeps '/' and '.' out of them.
bool valid_survey_id(const std::string& id) {
    if (id.empty() || id.size() > 8) return false;
    for (const char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

// Returns the text after the last '/', or the whole path if there is none: "a/b/c.mrg" gives
// "c.mrg". A path ending in '/' gives an empty name.
std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Checks the image's length and its leading pedigree records, keeps the text of the ##RF: pedigree
// line, then turns each later record into one tab-separated data row. Along the way it collects
// the time, latitude and longitude bounds and the counts that header_text and export_merge use.
MergeExport export_rows(std::string_view image, const std::string& name,
                        const std::string& survey_id) {
    constexpr std::size_t R = records::merge_reclen;
    if (image.empty()) stop(name + " is not a merge file: it is empty");
    if (image.size() % R != 0)
        stop(name + " is not a merge file: its length, " + std::to_string(image.size()) +
             " bytes, is not a multiple of " + std::to_string(R));
    const std::size_t count = image.size() / R;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
    // Only the first record is checked here. The loop below then takes every pedigree record up to
    // the first data record.
    if (!records::is_pedigree(bytes)) stop(name + " is not a merge file: it has no pedigree");

    MergeExport m;
    records::PedigreeReader pedigree;
    std::size_t i = 0;
    for (; i < count && records::is_pedigree(bytes + i * R); ++i)
        pedigree.add(image.substr(i * R, R));
    // If several ##RF: lines are present, the last one wins.
    for (const records::PedigreeLine& line : pedigree.lines())
        if (line.key == "##RF:") m.reffield = line.text;

    // The reserve allows about 110 bytes for each data record's row, so appends rarely reallocate.
    m.rows.reserve((count - i) * 110);
    std::int64_t day = INT64_MIN;   // no day yet: 1969-12-31 is day -1
    std::string date;   // "ID\t0\tyyyymmdd\t" of the current day
    double lon_min = 0, lon_max = 0, east_min = 0, east_max = 0;
    for (; i < count; ++i) {
        const unsigned char* rec = bytes + i * R;
        const std::size_t recno = i + 1;
        // Pedigree records must all come before the data records. One found later stops the whole
        // export.
        if (records::is_pedigree(rec))
            stop(name + ": record " + std::to_string(recno) +
                 " is a pedigree record after the data records; the file is damaged");
        const records::MergeRecord r = records::decode_merge(rec);
        const records::Position& pos = r.pos;
        if (!records::valid_position(pos))
            stop(name + ": record " + std::to_string(recno) + " holds no position (minutes " +
                 std::to_string(pos.nlatmn) + " " + std::to_string(pos.nlatpm) + " " +
                 std::to_string(pos.nlonmn) + " " + std::to_string(pos.nlonpm) +
                 "); the file is damaged");

        const std::int64_t t = r.time;
        // Floor division, so that times before 1970 fall on the right day: t = -1 gives (-1 -
        // 86399) / 86400 = -1, and t = 86399 gives 0.
        const std::int64_t d = t >= 0 ? t / 86400 : (t - 86399) / 86400;
        // The "ID\t0\tyyyymmdd\t" prefix is rebuilt only when the day changes. The 0 is the
        // TIMEZONE column, because every time is written in UTC.
        if (d != day) {
            day = d;
            date = survey_id + "\t0\t";
            append_date(date, records::utc_fields(d * 86400));
            date += '\t';
        }
        std::string& out = m.rows;
        out += date;
        // Seconds since this UTC day's midnight, 0..86399.
        const auto s = static_cast<int>(t - d * 86400);
        append2(out, s / 3600);
        append2(out, s % 3600 / 60);
        out += '.';
        // Rounds to the nearest 1/100000 of a minute. 30 s gives (3000030) / 60 = 50000, and 59 s
        // gives 98333, so the result never carries into the minutes. 13:45:30 is written
        // "1345.50000".
        const int frac = (s % 60 * 100000 + 30) / 60;   // seconds as 5 decimals of a minute
        // Writes the five fraction digits as two, two and one: 50000 gives "50", "00" and "0".
        append2(out, frac / 1000);
        append2(out, frac / 10 % 100);
        out += static_cast<char>('0' + frac % 10);
        out += '\t';

        const double lat = records::latitude(pos), lon = records::longitude(pos);
        // Latitude and longitude are rounded to 1e-5 degree and written with five decimals.
        append_scaled(out, std::llround(lat * 1e5), 5);
        out += '\t';
        append_scaled(out, std::llround(lon * 1e5), 5);
        out += "\t\t\t\t";   // POS_TYPE NAV_QUALCO BAT_TTIME

        const std::int32_t* v = r.mvalue;
        // The stored depth value is multiplied by 75 and written with three decimals: 1000 gives
        // 75000, written "75.000".
        if (v[records::depth] != records::missing)
            append_scaled(out, static_cast<std::int64_t>(v[records::depth]) * 75, 3);
        out += "\t\t\t\t";   // BAT_CPCO BAT_TYPCO BAT_QUALCO
        // Total field and residual are written as stored values with one decimal: 482501 gives
        // "48250.1".
        if (v[records::total_field] != records::missing) append_scaled(out, v[records::total_field], 1);
        out += "\t\t";       // MAG_TOT2
        if (v[records::anomaly] != records::missing) {
            append_scaled(out, v[records::anomaly], 1);
            out += "\t1\t\t\t\t";   // residual from sensor 1; MAG_DICORR MAG_SDEPTH MAG_QUALCO
        } else {
            out += "\t\t\t\t\t";
        }
        // The Eötvös value can only be derived when both total gravity and free-air are present.
        // With only one of them, GRA_OBS and EOTVOS stay empty.
        const bool g = v[records::gravity] != records::missing;
        const bool faa = v[records::free_air] != records::missing;
        if (g && faa) {
            // The merge program's latitude at this record, as it computes it.
            const float minutes = static_cast<float>(pos.nlatmn) + static_cast<float>(pos.nlatpm) * 0.0001f;
            const float normal = normal_gravity_1967(minutes / 60.0f - 90.0f);
            // Eötvös = free-air - total gravity + normal gravity, in 0.01 mGal.
            const std::int64_t eot = static_cast<std::int64_t>(v[records::free_air]) -
                                     100 * static_cast<std::int64_t>(v[records::gravity]) +
                                     std::llround(100.0 * static_cast<double>(normal));
            // GRA_OBS is total gravity plus Eötvös, in hundredths, written with two decimals.
            append_scaled(out, 100 * static_cast<std::int64_t>(v[records::gravity]) + eot, 2);
            out += '\t';
            append_scaled(out, eot, 2);
            out += '\t';
        } else {
            out += "\t\t";
        }
        // FREEAIR is written whenever it is present, even when gravity is missing.
        if (faa) append_scaled(out, v[records::free_air], 2);
        out += "\t\t\t\n";   // GRA_QUALCO LINEID POINTID

        // The first data record seeds every bound. Starting the min and max from zero would pull
        // every range toward 0.
        if (m.records == 0) {
            m.first = m.last = t;
            m.lat_min = m.lat_max = lat;
            lon_min = lon_max = lon;
            // The same longitude read in 0..360: -179 becomes 181.
            east_min = east_max = lon < 0 ? lon + 360.0 : lon;
        }
        ++m.records;
        // Counted for export_main's warning: gravity left out because its Eötvös correction is
        // unknown.
        if (g && !faa) ++m.gravity_without_eotvos;
        m.first = std::min(m.first, t);
        m.last = std::max(m.last, t);
        m.lat_min = std::min(m.lat_min, lat);
        m.lat_max = std::max(m.lat_max, lat);
        lon_min = std::min(lon_min, lon);
        lon_max = std::max(lon_max, lon);
        const double east = lon < 0 ? lon + 360.0 : lon;
        east_min = std::min(east_min, east);
        east_max = std::max(east_max, east);
    }
    // Pedigree alone, with no data records, is refused.
    if (m.records == 0) stop(name + " holds no data records: nothing to export");
    // The narrower of the two readings of the longitudes: a cruise across the
    // date line is bounded there, its left edge east of its right edge.
    if (east_max - east_min < lon_max - lon_min) {
        // Example: longitudes 179 and -179 span 358 degrees in -180..180 but only 2 in 0..360
        // (179..181). So left = 179 and right = 181 - 360 = -179.
        m.lon_left = east_min > 180.0 ? east_min - 360.0 : east_min;
        m.lon_right = east_max > 180.0 ? east_max - 360.0 : east_max;
    } else {
        m.lon_left = lon_min;
        m.lon_right = lon_max;
    }
    return m;
}

// Fills each header value by column name, cleaned with field_text, and returns two lines: every
// column name, then every value. Columns that are never set stay empty.
std::string header_text(const MergeExport& m, const std::string& survey_id,
                        const std::string& merge_name, const std::string& program,
                        std::int64_t now) {
    std::array<std::string, header_columns> v;
    // Looks up the column by its exact name in header_column_names. A name that is not in the list
    // sets nothing.
    auto set = [&v](const char* column, const std::string& text) {
        for (int i = 0; i < header_columns; ++i)
            if (std::strcmp(header_column_names[static_cast<std::size_t>(i)], column) == 0)
                v[static_cast<std::size_t>(i)] = field_text(text);
    };
    // The cast truncates toward zero. It is applied only after ceil or floor, so the values are
    // already whole.
    auto degrees = [](double d) { return std::to_string(static_cast<long>(d)); };
    set("SURVEY_ID", survey_id);
    set("FORMAT_77", "MGD77T");
    set("DATE_CREAT", date_text(now));
    set("DATE_DEP", date_text(m.first));
    set("DATE_ARR", date_text(m.last));
    // The area in whole degrees that encloses every position.
    set("LAT_TOP", degrees(std::ceil(m.lat_max)));
    set("LAT_BOTTOM", degrees(std::floor(m.lat_min)));
    // Rounding outward keeps every position inside the area. A right edge past 180 is wrapped back
    // by 360.
    double left = std::floor(m.lon_left), right = std::ceil(m.lon_right);
    if (right > 180.0) right -= 360.0;
    set("LON_LEFT", degrees(left));
    set("LON_RIGHT", degrees(right));
    std::string reffield;
    set("M_REFFL_CO", reffield_other_code);
    // MAG_REFFLD gets the pedigree text up to its first blank ("IGRF-2000 at 2001.0" gives
    // "IGRF-2000"). With no blank, it gets the whole text.
    if (!m.reffield.empty()) {
        const std::size_t blank = m.reffield.find(' ');
        set("MAG_REFFLD", m.reffield.substr(0, blank));
        set("MAG_RF_MTH", m.reffield);
        reffield = m.reffield;
    } else {
        set("MAG_REFFLD", "IGRF-2000");
        set("MAG_RF_MTH", "IGRF 2000 at 2001.0");
        reffield = "IGRF 2000 at 2001.0";
    }
    set("G_FORMU_CO", formula_1967_code);
    set("GRAV_FORMU", "International 1967");
    set("ADD_DOC", "Written by " + program + " from the merge file " + merge_name +
                       ". MAG_RES = MAG_TOT - reference field (" + reffield +
                       "). EOTVOS = FREEAIR - total gravity + 1967 normal gravity; "
                       "GRA_OBS = total gravity + EOTVOS.");
    std::string text;
    for (int i = 0; i < header_columns; ++i) {
        if (i > 0) text += '\t';
        text += header_column_names[static_cast<std::size_t>(i)];
    }
    text += '\n';
    for (int i = 0; i < header_columns; ++i) {
        if (i > 0) text += '\t';
        text += v[static_cast<std::size_t>(i)];
    }
    text += '\n';
    return text;
}

// Checks the id and the two output names first, then reads and converts the merge file. Each
// output is written to a hidden temporary name, and the data file is then published before the
// header file.
ExportSummary export_merge(const std::string& merge_path, const std::string& survey_id,
                           const std::string& outdir, const std::string& program) {
    // Exit status 2 marks a usage error, as the argument check in export_main does.
    if (!valid_survey_id(survey_id))
        stop("the survey id \"" + field_text(survey_id) +
             "\" is not 1 to 8 letters, digits, '_' or '-'", 2);
    ExportSummary s;
    s.data_path = outdir + "/" + survey_id + ".m77t";
    s.header_path = outdir + "/" + survey_id + ".h77t";
    for (const std::string& p : {s.data_path, s.header_path}) {
        struct stat st {};
        // lstat does not follow a symbolic link, so even a dangling link at an output name counts
        // as existing.
        if (lstat(p.c_str(), &st) == 0) stop(p + " exists already; it is not overwritten");
    }
    // The merge file is read only after both output names are known to be free.
    const FileImage image(merge_path);
    const MergeExport m = export_rows(image.view(), merge_path, survey_id);

    std::string names;
    for (int i = 0; i < data_columns; ++i) {
        if (i > 0) names += '\t';
        names += data_column_names[static_cast<std::size_t>(i)];
    }
    names += '\n';
    const std::string header =
        header_text(m, survey_id, base_name(merge_path), program, static_cast<std::int64_t>(std::time(nullptr)));

    // Each file is written under a temporary name and linked to its own only
    // when whole; link() refuses an existing name, so nothing is overwritten.
    const std::string data_tmp = outdir + "/." + survey_id + ".m77t.partial";
    const std::string header_tmp = outdir + "/." + survey_id + ".h77t.partial";
    TempFiles temps;
    write_new_file(data_tmp, {names, m.rows}, temps);
    write_new_file(header_tmp, {header}, temps);
    publish(data_tmp, s.data_path, temps);
    publish(header_tmp, s.header_path, temps);
    // commit is reached only after both publish calls return.
    temps.commit();
    s.records = m.records;
    s.gravity_without_eotvos = m.gravity_without_eotvos;
    return s;
}

// argv[1] is the merge file and argv[2] the survey id. The optional argv[3] is the output folder,
// "." by default.
int export_main(int argc, char** argv) {
    const std::string program = "mgd77export";
    return run_program_main(program, argc, argv, export_usage, [&]() {
        if (argc != 3 && argc != 4) stop(std::string("a merge file and a survey id are needed\n") + export_usage, 2);
        const std::string outdir = argc == 4 ? argv[3] : ".";
        const ExportSummary s = export_merge(argv[1], argv[2], outdir,
                                             program + " (underway) " + UNDERWAY_VERSION);
        std::string text = program + ": " + std::to_string(s.records) + " records written to " +
                           s.data_path + " and " + s.header_path + "\n";
        // The warning is printed only when at least one record had gravity without a free-air
        // value.
        if (s.gravity_without_eotvos > 0)
            text += program + ": " + std::to_string(s.gravity_without_eotvos) +
                    " records carry total gravity without a free-air anomaly: their Eotvos "
                    "correction is unknown, so GRA_OBS, EOTVOS and FREEAIR are left empty\n";
        put_stdout(text);
    });
}

}  // namespace mgd77
