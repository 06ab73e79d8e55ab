// The common answers of every program the suite installs: --help (a usage
// line first, on standard output, status 0, and a pointer to the manual
// page), --version ("<prog> (underway) <version>", status 0), and an unknown
// option (a message on standard error and a non-zero status). Each program
// installs its section 1 manual page beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

bool starts_with(const std::string& text, const std::string& lead) {
    return text.compare(0, lead.size(), lead) == 0;
}

// sorvane reads transmissions on standard input and has always passed over
// its arguments (only -c, alone, turns on the table); that stays as it is, so
// an unknown word gives an ordinary run over the (empty) input.
bool ignores_unknown_words(const std::string& prog) { return prog == "sorvane"; }

TEST(InstalledPrograms, AnswerHelpVersionAndUnknownOptionsAlike) {
    TempDir prefix;
    RunOptions install;
    install.args = {"--install", UNDERWAY_BINARY_DIR, "--prefix", prefix.path()};
    const RunResult installed = run_program(UNDERWAY_CMAKE, install);
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

    const std::filesystem::path bin = std::filesystem::path(prefix.path()) / UNDERWAY_BINDIR;
    const std::filesystem::path man1 = std::filesystem::path(prefix.path()) / UNDERWAY_MANDIR / "man1";
    std::vector<std::string> programs;
    for (const auto& entry : std::filesystem::directory_iterator(bin))
        programs.push_back(entry.path().filename().string());
    std::sort(programs.begin(), programs.end());
    ASSERT_FALSE(programs.empty()) << "nothing installed in " << bin;

    for (const std::string& prog : programs) {
        const std::string path = (bin / prog).string();
        EXPECT_TRUE(std::filesystem::is_regular_file(man1 / (prog + ".1"))) << prog << ": no manual page";

        struct Case {
            std::string arg;
            bool succeeds;   // status 0 with the answer on standard output
        };
        const std::vector<Case> cases = {{"--help", true}, {"--version", true}, {"--no-such-option", false}};
        for (const Case& c : cases) {
            // A folder of its own, so that a program that took the word for
            // something else writes nothing where it matters; no terminal input.
            TempDir cwd;
            RunOptions o;
            o.args = {c.arg};
            o.cwd = cwd.path();
            o.timeout_seconds = 30;
            const RunResult r = run_program(path, o);
            const std::string shown = prog + " " + c.arg;
            EXPECT_FALSE(r.timed_out) << shown;
            EXPECT_EQ(r.signal, 0) << shown;
            if (c.arg == "--no-such-option" && ignores_unknown_words(prog)) {
                EXPECT_EQ(r.status, 0) << shown << "\nstderr: " << r.err;
                continue;
            }
            if (c.succeeds) {
                EXPECT_EQ(r.status, 0) << shown << "\nstderr: " << r.err;
                EXPECT_EQ(r.err, "") << shown;
            } else {
                EXPECT_NE(r.status, 0) << shown;
                EXPECT_NE(r.err, "") << shown << ": no message on standard error";
            }
            const std::string line = first_line(r.out);
            if (c.arg == "--help") {
                EXPECT_TRUE(starts_with(line, "Usage: ") || starts_with(line, "usage: "))
                    << shown << ": first line " << line;
                EXPECT_NE(r.out.find("ee " + prog + "(1)"), std::string::npos)
                    << shown << ": no \"see " << prog << "(1)\" in\n" << r.out;
            } else if (c.arg == "--version") {
                EXPECT_EQ(line, prog + " (underway) " + UNDERWAY_VERSION) << shown;
            }
        }
    }
}

} // namespace
