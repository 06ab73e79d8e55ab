// The two answers a program gives when one of them is its only argument:
// --help prints the usage, its first line `usage`, and the pointer `see` to the
// manual page, to standard output with nothing on standard error; --version
// prints "<name> (underway) <version>". Both end with status 0.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

inline void expect_help_and_version(const std::string& path, const std::string& name, const std::string& usage,
                                    const std::string& see) {
    SCOPED_TRACE(name);
    RunOptions help;
    help.args = {"--help"};
    RunResult r = run_program(path, help);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), usage);
    EXPECT_NE(r.out.find(see), std::string::npos) << r.out;

    RunOptions version;
    version.args = {"--version"};
    r = run_program(path, version);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, name + " (underway) " + UNDERWAY_VERSION + "\n");
}
