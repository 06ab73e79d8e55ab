// The cruise-file parser: what it accepts and how it reads it, and every
// refusal naming the line to edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cruise.h"
#include "run_program.h"
#include "stop.h"

using underway::Cruise;
using underway::parse_cruise;
using underway::Stop;

namespace {

// Parses the text as "c.cruise" with base folder "/data" and returns the Stop message. Accepted
// text returns "(accepted)", which contains none of the expected refusals, so the find-based check
// fails on it.
std::string refusal(const std::string& text) {
    try {
        parse_cruise(text, "c.cruise", "/data");
    } catch (const Stop& s) {
        return s.message;
    }
    return "(accepted)";
}

}  // namespace

// The parser must take CRLF endings, blank lines, leading tabs and spaces, a '#' comment only
// after whitespace, mixed-case keys (stored lowercased) and a last line without a newline.
TEST(CruiseFile, ReadsKeysCommentsAndBlanks) {
    const Cruise c = parse_cruise(
        "# a cruise\r\n"
        "\n"
        "   survey=AB12-3   # trailing comment\n"
        "NAVIGATION = nav/run#1.nav\n"     // '#' inside a word is part of the name
        "\tdepth\t=\t/abs/depth.tolts\t\n"
        "MagRef = 2001\n"
        "spdmin = 2\n"
        "dgmax = 12.5\n"
        "ignflags = on\n"
        "gps_date = 2024-02-29\n"
        "marvik_window = 9",                // no newline at the end
        "c.cruise", "/data/cruise");
    EXPECT_EQ(c.get("survey"), "AB12-3");
    // path() joins a relative value to the base folder, so "nav/run#1.nav" becomes
    // "/data/cruise/nav/run#1.nav", and leaves an absolute value as given.
    EXPECT_EQ(c.path("navigation"), "/data/cruise/nav/run#1.nav");
    EXPECT_EQ(c.path("depth"), "/abs/depth.tolts");
    EXPECT_EQ(c.get("magref"), "2001");
    EXPECT_EQ(c.values.at("magref").line, 6);
    // tolvard_number gives a whole number a trailing point ("2" becomes "2.") and leaves "12.5" as
    // it is.
    EXPECT_EQ(underway::tolvard_number(c.get("spdmin")), "2.");
    EXPECT_EQ(underway::tolvard_number(c.get("dgmax")), "12.5");
    EXPECT_EQ(c.get("marvik_window"), "9");
    EXPECT_FALSE(c.has("gravity_log"));
    // An absent key gives an empty path, not the base folder.
    EXPECT_EQ(c.path("gravity_log"), "");
    EXPECT_EQ(c.get("magref", "date"), "2001");
    // The second argument of get is returned only when the key is absent.
    EXPECT_EQ(parse_cruise("survey = X\n", "c", "/d").get("magref", "date"), "date");
}

TEST(CruiseFile, RefusesWithTheLineToEdit) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each refusal starts with "file:line:" for the line to edit. Refusals about the whole file,
    // such as a missing survey id, carry only the file name. The messages are matched with find,
    // so text may follow them.
    const std::vector<Case> cases = {
        {"survey = S\nnavgation = a.nav\n", "c.cruise:2: unknown key \"navgation\""},
        {"survey = S\n\n# c\njust words\n", "c.cruise:4: expected \"key = value\", found \"just words\""},
        {"survey = S\ndepth =\n", "c.cruise:2: depth has no value"},
        {"survey = S\ndepth = # only a comment\n", "c.cruise:2: depth has no value"},
        {"survey = S\ndepth = a\ndepth = b\n", "c.cruise:3: depth is given a second time (first on line 2)"},
        {"survey = S\nmagref = 2025\n", "c.cruise:2: magref wants date or 2001, not \"2025\""},
        {"survey = S\nignflags = yes\n", "c.cruise:2: ignflags wants on or off"},
        {"survey = S\nspdmin = 5kn\n", "c.cruise:2: spdmin wants a number of 0 or more"},
        {"survey = S\nspdmin = -1\n", "c.cruise:2: spdmin wants a number of 0 or more"},
        {"survey = S\ndgmax = 1.23456\n", "c.cruise:2: dgmax wants a number"},
        {"survey = S\ndemax = .\n", "c.cruise:2: demax wants a number"},
        {"survey = S\nmarvik_threshold = 0\n", "c.cruise:2: marvik_threshold wants a number above 0"},
        {"survey = S\nmarvik_window = 0\n", "c.cruise:2: marvik_window wants a whole number from 1 to 999999"},
        {"survey = S\ngps_interval = 1.5\n", "c.cruise:2: gps_interval wants a whole number"},
        {"survey = S\ngps_smoothing = 99999999999999999999\n", "c.cruise:2: gps_smoothing wants a whole number"},
        {"survey = S\ngps_date = 2025-02-29\n", "c.cruise:2: gps_date wants a date YYYY-MM-DD, not \"2025-02-29\""},
        {"survey = S\ngps_date = 25-01-01\n", "c.cruise:2: gps_date wants a date YYYY-MM-DD"},
        {"survey = S\ngps_max_speed = 0.0\n", "c.cruise:2: gps_max_speed wants a number above 0"},
        {"survey = TOO-LONG-ID\n", "c.cruise:1: survey wants 1 to 8 letters"},
        {"survey = a b\n", "c.cruise:1: survey wants 1 to 8 letters"},
        {"depth = d\n", "c.cruise: no survey id"},
        {"", "c.cruise: no survey id"},
        {"survey = S\nnavigation = n\ngps = g\n", "c.cruise:3: give either navigation or gps, not both (navigation is on line 2)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // refusal runs a second time only to show the actual message when the match fails.
        EXPECT_NE(refusal(k.text).find(k.message), std::string::npos) << refusal(k.text);
    }
    EXPECT_EQ(refusal(std::string("survey = S\nde\0pth = x\n", 22)), "c.cruise:2: a NUL byte: this is not a cruise file");
}

// Parsing does not look at the files. check_inputs does, and names the line of the key, comment
// lines included: a missing file gets the system's error text, and a folder is refused as not a
// regular file.
TEST(CruiseFile, MissingInputsAreNamedByTheirLine) {
    TempDir dir;
    dir.write("nav.nav", "x");
    std::filesystem::create_directory(dir.file("folder"));
    // A one-byte file that exists is enough for the check to pass.
    const Cruise ok = parse_cruise("survey = S\nnavigation = nav.nav\n", "c.cruise", dir.path());
    EXPECT_NO_THROW(underway::check_inputs(ok, "c.cruise"));
    struct Case {
        std::string text, message;
    };
    const std::vector<Case> cases = {
        {"survey = S\n# c\ndepth = none.tolts\n", "c.cruise:3: depth file " + dir.path() + "/none.tolts: No such file or directory"},
        {"survey = S\ncentrebeam = folder\n", "c.cruise:2: centrebeam file " + dir.path() + "/folder is not a regular file"},
    };
    for (const Case& k : cases) {
        const Cruise c = parse_cruise(k.text, "c.cruise", dir.path());
        try {
            underway::check_inputs(c, "c.cruise");
            ADD_FAILURE() << "accepted: " << k.text;
        } catch (const Stop& s) {
            EXPECT_EQ(s.message, k.message);
        }
    }
}
