// mgd77export on a small hand-built merge file and mgd77import on small
// MGD77T and fixed-column MGD77 fixtures, with values checked by hand; the
// number rules underneath; the command-line answers and output failures.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "help_and_version.h"
#include "mgd77.h"
#include "pedigree_record.h"
#include "records.h"
#include "import_run.h"
#include "run_program.h"

namespace {

using records::missing;

// An MGD77T row from the columns given, the others empty.
std::string t_row(const std::map<int, std::string>& values) {
    std::string row;
    // Only keys from 0 to data_columns-1 are used, and any other key is silently ignored.
    for (int c = 0; c < mgd77::data_columns; ++c) {
        if (c > 0) row += '\t';
        const auto it = values.find(c);
        if (it != values.end()) row += it->second;
    }
    return row + "\n";
}

std::string t_names() {
    std::string row;
    for (int c = 0; c < mgd77::data_columns; ++c) {
        if (c > 0) row += '\t';
        // Names come from the library's own table, so the fixtures follow whatever it holds.
        row += mgd77::data_column_names[static_cast<std::size_t>(c)];
    }
    return row + "\n";
}

// A fixed-column record of `length` characters with texts at their columns (from 1).
std::string fixed(std::size_t length, const std::vector<std::pair<int, std::string>>& fields) {
    std::string r(length, ' ');
    // Columns count from 1. Texts overwrite the spaces without changing the length, as long as
    // each text ends within `length`.
    for (const auto& [col, text] : fields) r.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return r + "\n";
}

// A data record of the fixed-column form, absent values filled with nines.
std::string fixed_data(const std::string& tz, const std::string& date_time, const std::string& lat,
                       const std::string& lon, const std::string& depth, const std::string& mtf1,
                       const std::string& gobs, const std::string& eot) {
    // The survey is "FIX2". Time zone, date-time, latitude, longitude, depth, total field, gravity
    // and Eotvos are placed at their columns, and the other fields hold nines.
    return fixed(120, {{1, "5"}, {2, "FIX2"}, {10, tz}, {13, date_time}, {28, lat}, {36, lon},
                       {45, "9"}, {46, "999999"}, {52, depth}, {58, "99"}, {60, "9"}, {61, mtf1},
                       {67, "999999"}, {73, "+99999"}, {79, "9"}, {80, "+9999"}, {85, "+99999"},
                       {91, gobs}, {98, eot}, {104, "+9999"}, {120, "9"}});
}

std::string merge_image(const std::string& reffield, const std::vector<records::MergeRecord>& recs) {
    std::string img = records::pedigree_line("##FT:", "  40 tolmrg by tolvard", 40);
    // The ##RF record is written only for a non-empty reference text, so "" gives a file with the
    // default reference field.
    if (!reffield.empty()) img += records::pedigree_line("##RF:", reffield, 40);
    img += records::pedigree_line("##*end", " FILE PEDIGREE ******", 40);
    for (const auto& r : recs) {
        unsigned char rec[40];
        // Every record is encoded to 40 bytes and appended after the pedigree.
        records::encode_merge(r, rec);
        img.append(reinterpret_cast<const char*>(rec), 40);
    }
    return img;
}

records::MergeRecord merge_record(std::int32_t t, records::Position p, std::int32_t depth,
                                  std::int32_t total, std::int32_t anomaly, std::int32_t gravity,
                                  std::int32_t free_air) {
    records::MergeRecord r;
    r.time = t;
    r.pos = p;
    // Slots 0 to 4 are filled in parameter order: depth, total, anomaly, gravity and free-air.
    r.mvalue[0] = depth;
    r.mvalue[1] = total;
    r.mvalue[2] = anomaly;
    r.mvalue[3] = gravity;
    r.mvalue[4] = free_air;
    return r;
}

std::vector<records::NavRecord> nav_fixes(const std::string& image) {
    std::vector<records::NavRecord> out;
    // Navigation records are 38 bytes. Pedigree records are skipped, and a trailing piece shorter
    // than a record is dropped.
    for (std::size_t at = 0; at + 38 <= image.size(); at += 38) {
        const auto* rec = reinterpret_cast<const unsigned char*>(image.data() + at);
        if (!records::is_pedigree(rec)) out.push_back(records::decode_nav(rec));
    }
    return out;
}

// Keeps the lines that do not start with '#', so only data lines are compared.
std::string body(const std::string& series) {
    std::string out;
    std::size_t pos = 0;
    while (pos < series.size()) {
        const std::size_t nl = series.find('\n', pos);
        const std::string line = series.substr(pos, nl - pos + 1);
        if (line[0] != '#') out += line;
        pos = nl + 1;
    }
    return out;
}

TEST(Mgd77Numbers, DecimalFieldsAndScaledText) {
    // Accepted forms are an optional sign, digits, and an optional point with digits on either
    // side. Leading zeros are fine.
    const std::vector<std::pair<const char*, double>> good = {
        {"0", 0.0}, {"-45.50833", -45.50833}, {"+7.5", 7.5}, {"980075.44", 980075.44},
        {".5", 0.5}, {"12.", 12.0}, {"000123", 123.0}};
    for (const auto& [text, value] : good) {
        double v = -1;
        EXPECT_TRUE(mgd77::parse_decimal(text, v)) << text;
        EXPECT_DOUBLE_EQ(v, value) << text;
    }
    // Rejected: empty text, a lone sign or point, exponents, spaces, a second point or sign,
    // "nan", and a 19-digit number.
    for (const char* text : {"", "-", ".", "1e5", "12a", " 12", "12 ", "1.2.3", "--1", "nan",
                             "1234567890123456789"}) {
        double v = 0;
        EXPECT_FALSE(mgd77::parse_decimal(text, v)) << text;
    }
    // Each tuple is integer units, the number of decimals, and the text. For example, -5 at 1
    // decimal gives "-0.5", 0 at 3 keeps "0.000", and 7 at 0 gives no point.
    const std::vector<std::tuple<long long, int, const char*>> scaled = {
        {1333 * 75, 3, "99.975"}, {-5, 1, "-0.5"}, {0, 3, "0.000"}, {-375, 3, "-0.375"},
        {97807544, 2, "978075.44"}, {-4550833, 5, "-45.50833"}, {7, 0, "7"}};
    for (const auto& [units, decimals, text] : scaled) {
        std::string s;
        mgd77::append_scaled(s, units, decimals);
        EXPECT_EQ(s, text);
    }
    // The merge program's float: 978031.846 is held as 978031.875.
    EXPECT_EQ(mgd77::normal_gravity_1967(0.0f), 978031.875f);
}

TEST(Mgd77Export, RowsCarryTheMergeValuesAtTheirResolution) {
    // Latitude 2669.5' north of the south pole is 44.49167 degrees, that is -45.50833. Longitude
    // 11384.75' east is 189.74583 degrees, that is -170.25417.
    const records::Position south{2669, 5000, 11384, 7500};   // 45°30.5' S, 170°15.25' W
    const records::Position equator{5400, 0, 0, 0};
    const std::string img = merge_image(
        "", {merge_record(978350417, south, 1333, 450000, -1234, missing, missing),
             merge_record(978350460, equator, missing, missing, missing, 978000, 4356),
             merge_record(978350520, equator, -5, missing, missing, 978000, missing),
             merge_record(978350580, equator, missing, missing, missing, missing, missing)});
    const mgd77::MergeExport m = mgd77::export_rows(img, "x.mrg", "EXP1");
    const std::string day = "20010101";
    EXPECT_EQ(m.rows,
              t_row({{0, "EXP1"}, {1, "0"}, {2, day}, {3, "1200.28333"}, {4, "-45.50833"},
                     {5, "-170.25417"}, {9, "99.975"}, {13, "45000.0"}, {15, "-123.4"}, {16, "1"}}) +
                  // At the equator normal gravity is 978031.875 mGal: Eötvös =
                  // 43.56 - 978000 + 978031.875 = 75.435, stated as 75.44.
                  t_row({{0, "EXP1"}, {1, "0"}, {2, day}, {3, "1201.00000"}, {4, "0.00000"},
                         {5, "0.00000"}, {20, "978075.44"}, {21, "75.44"}, {22, "43.56"}}) +
                  // Gravity whose anomaly was cleaned away: no Eötvös, so no GRA_OBS.
                  t_row({{0, "EXP1"}, {1, "0"}, {2, day}, {3, "1202.00000"}, {4, "0.00000"},
                         {5, "0.00000"}, {9, "-0.375"}}) +
                  t_row({{0, "EXP1"}, {1, "0"}, {2, day}, {3, "1203.00000"}, {4, "0.00000"},
                         {5, "0.00000"}}));
    EXPECT_EQ(m.records, 4);
    // Only the third record holds gravity without free-air.
    EXPECT_EQ(m.gravity_without_eotvos, 1);

    const std::string h = mgd77::header_text(m, "EXP1", "x.mrg", "mgd77export (underway) 9", 978350417);
    const std::string names = h.substr(0, h.find('\n'));
    // Takes the second line without its final newline. This assumes the header text is exactly two
    // lines.
    const std::string values = h.substr(h.find('\n') + 1, h.size() - h.find('\n') - 2);
    std::map<std::string, std::string> field;
    {
        std::vector<std::string_view> n, v;
        mgd77::split_tabs(names, n);
        mgd77::split_tabs(values, v);
        ASSERT_EQ(n.size(), 58u);
        ASSERT_EQ(v.size(), 58u);
        for (std::size_t i = 0; i < n.size(); ++i) field[std::string(n[i])] = std::string(v[i]);
    }
    EXPECT_EQ(field["SURVEY_ID"], "EXP1");
    EXPECT_EQ(field["FORMAT_77"], "MGD77T");
    EXPECT_EQ(field["DATE_CREAT"], "20010101");
    EXPECT_EQ(field["DATE_DEP"], "20010101");
    EXPECT_EQ(field["DATE_ARR"], "20010101");
    // The area is rounded outward to whole degrees: -45.508 becomes -46 and -170.254 becomes -171.
    // The equator records set the top and right to 0.
    EXPECT_EQ(field["LAT_TOP"], "0");
    EXPECT_EQ(field["LAT_BOTTOM"], "-46");
    EXPECT_EQ(field["LON_LEFT"], "-171");
    EXPECT_EQ(field["LON_RIGHT"], "0");
    // Without an ##RF pedigree record the export states code 88 with IGRF-2000.
    EXPECT_EQ(field["M_REFFL_CO"], "88");
    EXPECT_EQ(field["MAG_REFFLD"], "IGRF-2000");
    EXPECT_EQ(field["MAG_RF_MTH"], "IGRF 2000 at 2001.0");
    EXPECT_EQ(field["G_FORMU_CO"], "3");
    EXPECT_NE(field["ADD_DOC"].find("mgd77export (underway) 9"), std::string::npos);
    EXPECT_EQ(field["CHIEF"], "");
}

TEST(Mgd77Export, ReferenceFieldFromThePedigreeAndAreaAcrossTheDateLine) {
    // 10770' is 179.5 degrees east and 10830' is 180.5 degrees east.
    const records::Position west{5400, 0, 10770, 0};   // 179.5° E
    const records::Position east{5400, 0, 10830, 0};   // 180.5° E = 179.5° W
    const mgd77::MergeExport m = mgd77::export_rows(
        merge_image("IGRF-14 at the date of each value",
                    {merge_record(978350400, west, missing, missing, missing, missing, missing),
                     merge_record(978440400, east, missing, missing, missing, missing, missing)}),
        "x.mrg", "DL");
    EXPECT_EQ(m.reffield, "IGRF-14 at the date of each value");
    // A creation time of 0 gives 19700101.
    const std::string h = mgd77::header_text(m, "DL", "x.mrg", "p", 0);
    EXPECT_NE(h.find("\t19700101\t"), std::string::npos);   // created
    // The second record is 90000 s after the first, which is 01:00 of the next day. An empty
    // column sits between DATE_DEP and DATE_ARR.
    EXPECT_NE(h.find("\t20010101\t\t20010102\t"), std::string::npos);
    // Top, bottom, left, right: left of the date line to right of it.
    EXPECT_NE(h.find("\t0\t0\t179\t-179\t"), std::string::npos) << h;
    // The code stays 88. MAG_REFFLD holds IGRF-14 and MAG_RF_MTH holds the whole pedigree text.
    EXPECT_NE(h.find("\t88\tIGRF-14\tIGRF-14 at the date of each value\t"), std::string::npos);
}

TEST(Mgd77Export, RecordsBefore1970KeepTheirDates) {
    // The last day before 1970 is day -1 of the Unix clock.
    const records::Position equator{5400, 0, 0, 0};
    const mgd77::MergeExport m = mgd77::export_rows(
        merge_image("", {merge_record(-3600, equator, missing, missing, missing, missing, missing),
                         merge_record(0, equator, missing, missing, missing, missing, missing)}),
        "x.mrg", "OLD");
    // -3600 must land at 23:00 on the previous day. A division of the time by 86400 that truncated
    // toward zero would put it on day 0 at -1 h.
    EXPECT_EQ(m.rows, t_row({{0, "OLD"}, {1, "0"}, {2, "19691231"}, {3, "2300.00000"},
                             {4, "0.00000"}, {5, "0.00000"}}) +
                          t_row({{0, "OLD"}, {1, "0"}, {2, "19700101"}, {3, "0000.00000"},
                                 {4, "0.00000"}, {5, "0.00000"}}));
}

TEST(Mgd77Export, ProgramWritesThePairAndNeverOverwrites) {
    TempDir dir;
    const records::Position equator{5400, 0, 0, 0};
    dir.write("m.mrg", merge_image("", {merge_record(978350460, equator, 40, missing, missing,
                                                      978000, 4356)}));
    RunOptions o;
    o.args = {dir.file("m.mrg"), "EXP1", dir.path()};
    const RunResult r = run_program(MGD77EXPORT_PATH, o);
    ASSERT_EQ(r.status, 0) << r.err;
    // The summary line gives the record count and both file paths.
    EXPECT_EQ(r.out, "mgd77export: 1 records written to " + dir.file("EXP1.m77t") + " and " +
                         dir.file("EXP1.h77t") + "\n");
    EXPECT_EQ(read_file(dir.file("EXP1.m77t")),
              t_names() + t_row({{0, "EXP1"}, {1, "0"}, {2, "20010101"}, {3, "1201.00000"},
                                 {4, "0.00000"}, {5, "0.00000"}, {9, "3.000"}, {20, "978075.44"},
                                 {21, "75.44"}, {22, "43.56"}}));
    const std::string header = read_file(dir.file("EXP1.h77t"));
    EXPECT_EQ(header.rfind("SURVEY_ID\tFORMAT_77\t", 0), 0u);

    // A second run finds the files: nothing is touched, no temporary is left.
    dir.write("EXP2.h77t", "keep\n");
    o.args = {dir.file("m.mrg"), "EXP2", dir.path()};
    const RunResult again = run_program(MGD77EXPORT_PATH, o);
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "mgd77export: " + dir.file("EXP2.h77t") + " exists already; it is not overwritten\n");
    EXPECT_EQ(read_file(dir.file("EXP2.h77t")), "keep\n");
    RunOptions ls;
    ls.args = {"-c", "ls -A " + dir.path()};
    // Neither EXP2.m77t nor a hidden temporary appears, so the refused run created nothing.
    EXPECT_EQ(run_program("/bin/sh", ls).out, "EXP1.h77t\nEXP1.m77t\nEXP2.h77t\nm.mrg\n");
}

TEST(Mgd77Import, TabFormFixtureByHand) {
    TempDir dir;
    // Row 1 gives a fix. Row 2 is another fix, but its gravity is dropped. Rows 3 and 4 come
    // before or at row 2's time. Row 5 has no latitude and row 6 no date or time. Row 7 is the
    // third fix, and its 0.2 m depth is dropped.
    const std::string data =
        t_names() +
        // 23:59:30 local, 5 h to add: 2001-01-02 04:59:30 UTC.
        t_row({{0, "FIX1"}, {1, "5"}, {2, "20010101"}, {3, "2359.50000"}, {4, "-45.50833"},
               {5, "-170.25417"}, {9, "1234.4"}, {13, "45000.4"}, {20, "980075.44"}, {21, "75.44"}}) +
        t_row({{0, "FIX1"}, {2, "20010102"}, {3, "0500.25000"}, {4, "10"}, {5, "350"},
               {9, "99.5"}, {20, "980000"}}) +                                       // no Eötvös
        t_row({{0, "FIX1"}, {2, "20010102"}, {3, "0400"}, {4, "1"}, {5, "1"}}) +     // backwards
        t_row({{0, "FIX1"}, {2, "20010102"}, {3, "0500.25"}, {4, "1"}, {5, "1"}}) +  // same time
        t_row({{0, "FIX1"}, {2, "20010102"}, {3, "0600"}, {5, "1"}, {9, "50"}}) +    // no latitude
        t_row({{0, "FIX1"}, {4, "1"}, {5, "1"}, {9, "50"}}) +                        // no time
        t_row({{0, "FIX1"}, {2, "20010103"}, {3, "0000"}, {4, "0"}, {5, "0"}, {9, "0.2"}});
    dir.write("FIX1.m77t", data);
    const RunResult r = run_mgd77import(dir.file("FIX1.m77t"), dir.file("out"));
    ASSERT_EQ(r.status, 0) << r.err;
    // In the summary, depth 0.2 is the one value beyond range, and row 2's gravity is the one
    // without EOTVOS.
    EXPECT_EQ(r.out, "mgd77import: " + dir.file("FIX1.m77t") + " (MGD77T, survey FIX1): 7 rows read\n"
                     "  navigation.nav   3 fixes\n"
                     "  depth.tolts      2 values\n"
                     "  magnetics.tolts  1 values\n"
                     "  gravity.tolts    1 values\n"
                     "  rows left out: 1 without a time, 1 without a position, 0 outside 1950..2036, "
                     "1 out of time order, 1 duplicate times\n"
                     "  values left out: 1 gravity without EOTVOS; beyond the series' -9999..99999 (or 0): "
                     "1 depths, 0 total fields, 0 gravities\n"
                     "  written into " + dir.file("out") + "\n");
    const auto fixes = nav_fixes(read_file(dir.file("out/navigation.nav")));
    ASSERT_EQ(fixes.size(), 3u);
    // A time zone of 5 moves 23:59:30 local to 04:59:30 UTC the next day, 17970 s past that day's
    // midnight.
    EXPECT_EQ(fixes[0].time, 978411570);
    EXPECT_EQ(fixes[0].pos.nlatmn, 2669);   // 44.49167° from the south pole = 2669.5002'
    EXPECT_EQ(fixes[0].pos.nlatpm, 5002);
    EXPECT_EQ(fixes[0].pos.nlonmn, 11384);  // 189.74583° E = 11384.7498'
    EXPECT_EQ(fixes[0].pos.nlonpm, 7498);
    // Row 2 has an empty time zone and is taken as UTC: 05:00:15 is 45 s after row 1's fix.
    EXPECT_EQ(fixes[1].time, 978411615);
    // 10 degrees north is 100 degrees from the south pole, 6000'. 350 degrees east is 21000'.
    EXPECT_EQ(fixes[1].pos.nlatmn, 6000);
    EXPECT_EQ(fixes[1].pos.nlonmn, 21000);
    EXPECT_EQ(fixes[2].time, 978480000);
    const std::string nav = read_file(dir.file("out/navigation.nav"));
    EXPECT_NE(nav.find("##IN1:" + dir.file("FIX1.m77t")), std::string::npos);
    // Pedigree and fixes share the 38-byte length, so the file size is a multiple of it.
    EXPECT_EQ(nav.size() % 38, 0u);

    // Values as the series hold them: metres, nT, and the meter's gravity
    // (980075.44 - 75.44 = 980000 mGal) less 972797.
    EXPECT_EQ(body(read_file(dir.file("out/depth.tolts"))), "010102d045930 1234 050015  100 \n");
    // 45000.4 nT rounds to 45000.
    EXPECT_EQ(body(read_file(dir.file("out/magnetics.tolts"))), "010102m04593045000 \n");
    const std::string g = read_file(dir.file("out/gravity.tolts"));
    EXPECT_EQ(body(g), "010102g045930 7203 \n");
    // The header the merge program's gravity reader needs, in its columns.
    const std::vector<std::string> lines = [&g] {
        std::vector<std::string> l;
        for (std::size_t p = 0; p < g.size();) {
            const std::size_t nl = g.find('\n', p);
            l.push_back(g.substr(p, nl - p));
            p = nl + 1;
        }
        return l;
    }();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[1].substr(2, 5), "BGM-3");
    EXPECT_EQ(lines[2].substr(40, 6), "010102");
    EXPECT_EQ(lines[2].substr(62, 9), "     0.00");
    EXPECT_EQ(lines[3].substr(40, 6), "010102");
    EXPECT_EQ(lines[4].substr(22, 4), "1967");
    EXPECT_EQ(lines.back(), "## end of tolts file.");
}

TEST(Mgd77Import, FixedColumnFixtureByHand) {
    std::string file;
    file += fixed(80, {{1, "4FIX2    MGD77"}, {79, "01"}});
    // Header records 2 to 24 carry only their two-digit number at columns 79 to 80, with records
    // below 10 padded by a zero.
    for (int k = 2; k <= 24; ++k) file += fixed(80, {{79, (k < 10 ? "0" : "") + std::to_string(k)}});
    // 23:59.500 local, +5 h: 2001-01-02 04:59:30 UTC; depth 1234.5 m, total
    // field 45000.4 nT, gravity 980075.4 with Eötvös 75.4 mGal.
    file += fixed_data("+05", "200101012359500", "-4550833", "-17025417", "012345", "450004",
                       "9800754", "+00754");
    // No depth, no gravity; 44999.5 nT rounds to 45000.
    file += fixed_data("+05", "200101020000000", "+1000000", "+35000000", "999999", "449995",
                       "9999999", "+99999");
    TempDir dir;
    dir.write("FIX2.mgd77", file);
    const RunResult r = run_mgd77import(dir.file("FIX2.mgd77"), dir.file("out"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(MGD77, survey FIX2): 2 rows read\n  navigation.nav   2 fixes\n"
                         "  depth.tolts      1 values\n  magnetics.tolts  2 values\n"
                         "  gravity.tolts    1 values\n"),
              std::string::npos)
        << r.out;
    const auto fixes = nav_fixes(read_file(dir.file("out/navigation.nav")));
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(fixes[0].time, 978411570);
    EXPECT_EQ(fixes[0].pos.nlatmn, 2669);
    EXPECT_EQ(fixes[0].pos.nlatpm, 5002);
    // The second record is 00:00 local plus 5 h, 30 s after the first fix.
    EXPECT_EQ(fixes[1].time, 978411600);
    EXPECT_EQ(fixes[1].pos.nlatmn, 6000);
    EXPECT_EQ(fixes[1].pos.nlonmn, 21000);
    EXPECT_EQ(body(read_file(dir.file("out/depth.tolts"))), "010102d045930 1235 \n");
    EXPECT_EQ(body(read_file(dir.file("out/magnetics.tolts"))),
              "010102m04593045000 05000045000 \n");
    // 980075.4 - 75.4 = 980000, less 972797, gives the same 7203 as the tab fixture.
    EXPECT_EQ(body(read_file(dir.file("out/gravity.tolts"))), "010102g045930 7203 \n");
}

TEST(Mgd77Import, HeaderRowsAtTheHeadOfTheDataFileAsGmtKeepsThem) {
    std::string header_names, header_values;
    // Builds the header's column row and a values row that holds only the survey id and format.
    for (int i = 0; i < mgd77::header_columns; ++i) {
        header_names += std::string(i ? "\t" : "") + mgd77::header_column_names[static_cast<std::size_t>(i)];
        header_values += std::string(i ? "\t" : "") + (i == 0 ? "GMT1" : i == 1 ? "MGD77T" : "");
    }
    TempDir dir;
    // The header rows are followed directly by a data row with no data column row between them.
    // The survey reported is GMT1 from the header, not the row's "X".
    dir.write("GMT1.m77t", header_names + "\n" + header_values + "\n" +
                               t_row({{0, "X"}, {2, "20010101"}, {3, "1200"}, {4, "1"}, {5, "2"},
                                      {13, "45000"}}));
    const RunResult r = run_mgd77import(dir.file("GMT1.m77t"), dir.file("out"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(MGD77T, survey GMT1): 1 rows read\n"), std::string::npos) << r.out;
    // With an empty time zone, 1200 is read as 12:00:00.
    EXPECT_EQ(body(read_file(dir.file("out/magnetics.tolts"))), "010101m12000045000 \n");
}

TEST(Mgd77Programs, HelpVersionAndFailedOutput) {
    for (const auto& [path, name, usage] :
         {std::tuple{MGD77EXPORT_PATH, "mgd77export", "Usage: mgd77export merge-file SURVEY_ID [OUTDIR]"},
          std::tuple{MGD77IMPORT_PATH, "mgd77import", "Usage: mgd77import cruise-file OUTDIR"}}) {
        // Each program must answer help and version with its usage line and a pointer to its
        // manual page.
        expect_help_and_version(path, name, usage, std::string("see ") + name + "(1)");
        RunOptions none;
        const RunResult n = run_program(path, none);
        // A run with no arguments exits with status 2 and prints usage.
        EXPECT_EQ(n.status, 2);
        EXPECT_NE(n.err.find("Usage: "), std::string::npos);
    }
    // The summary cannot be written: an error, though the files are whole.
    TempDir dir;
    dir.write("m.mrg", merge_image("", {merge_record(978350460, {5400, 0, 0, 0}, 40, missing,
                                                      missing, missing, missing)}));
    RunOptions o;
    o.args = {dir.file("m.mrg"), "F", dir.path()};
    // Writes to /dev/full always fail, so the program fails only when it writes its summary.
    o.stdout_path = "/dev/full";
    const RunResult e = run_program(MGD77EXPORT_PATH, o);
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("cannot write to standard output"), std::string::npos) << e.err;
    RunOptions i;
    // This import reads F.m77t, which the failed export above must still have written, so the two
    // runs must stay in this order.
    i.args = {dir.file("F.m77t"), dir.file("out")};
    i.stdout_path = "/dev/full";
    const RunResult ie = run_program(MGD77IMPORT_PATH, i);
    EXPECT_EQ(ie.status, 1);
    EXPECT_NE(ie.err.find("cannot write to standard output"), std::string::npos) << ie.err;
}

}  // namespace
