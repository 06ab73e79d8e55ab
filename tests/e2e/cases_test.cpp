// Runs every pinned case folder below tests/e2e/<program>/<case>/ and compares
// standard output, standard error, exit status and the files the run made
// with the case's expected/ folder. Only tests/e2e/regenerate.sh writes those.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "case_runner.h"

namespace e2e {
// Test names and failure reports show a case by its folder.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
}  // namespace e2e

namespace {

const std::string cases_root = TESTS_SOURCE_DIR;

class PinnedCase : public ::testing::TestWithParam<e2e::Case> {};

TEST_P(PinnedCase, GivesItsExpectedOutput) {
    const e2e::Case& c = GetParam();
    const e2e::Observed want = e2e::read_expected(c);
    ASSERT_FALSE(want.status.empty()) << c.name << " has no expected/status: run tests/e2e/regenerate.sh";
    const e2e::Observed got = e2e::run_case(c, E2E_BIN_DIR, UNDERWAY_SOURCE_DIR);
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.out, want.out) << "standard output";
    EXPECT_EQ(got.err, want.err) << "standard error";
    for (const auto& [name, text] : want.files) {
        const auto it = got.files.find(name);
        if (it == got.files.end())
            ADD_FAILURE() << "the run made no file " << name;
        else
            EXPECT_EQ(it->second, text) << "file " << name;
    }
    for (const auto& [name, text] : got.files)
        if (!want.files.count(name)) ADD_FAILURE() << "the run made an unexpected file " << name;
}

std::string case_test_name(const ::testing::TestParamInfo<e2e::Case>& info) {
    std::string s = info.param.name;
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, PinnedCase, ::testing::ValuesIn(e2e::find_cases(cases_root)),
                         case_test_name);

// The masking must hide only the pedigree's run-dependent texts.
TEST(Masking, HidesOnlyTheRunDependentPedigreeLines) {
    EXPECT_EQ(e2e::mask_text("##FN:x.mrg\n##CD:/tmp/a\n##ID2:2026/12/13/0412:00\n##CM:##CD:\n"),
              "##FN:x.mrg\n##CD: masked\n##ID2: masked\n##CM:##CD:\n");
    // A merge file: the two records of a long ##CD: line collapse into one line,
    // a data record is shown whole.
    std::string rec_ft = "##FT:  40 tolmrg by tolvard";
    rec_ft.resize(40, ' ');
    std::string cd1 = "##CD:" + std::string(35, 'a');
    std::string cd2 = "##CD:bb";
    cd2.resize(40, ' ');
    std::string data(8, ' ');
    data += std::string("\x3a\x50\x6f\xc0", 4) + std::string(28, '\xff');
    const std::string shown = e2e::render_file(rec_ft + cd1 + cd2 + data);
    EXPECT_EQ(shown, "|" + rec_ft + "|\n##CD: masked\n"
                     "20202020 20202020 3a506fc0 ffffffff ffffffff ffffffff ffffffff ffffffff "
                     "ffffffff ffffffff\n");
}

}  // namespace
