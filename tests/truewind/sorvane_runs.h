// What the runs of sorvane in these tests share: the transmissions fed to it
// and the check that a full output device fails it whatever it had to write.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "line_checksum.h"
#include "run_program.h"

// A transmission line with its correct checksum, ended by `end`.
inline std::string transmission(const std::string& body, const std::string& end = "\n") {
    return "$" + body + "*" + line_checksum(body) + end;
}

// sorvane run as `empty_input` sets it up (its arguments, where empty input
// comes from), fed nothing, one transmission and 20000, its standard output a
// full device: status 1 and the one message each time.
inline void expect_full_output_device_fails(const RunOptions& empty_input) {
    for (const int lines : {0, 1, 20000}) {
        std::string input;
        for (int i = 0; i < lines; ++i) input += transmission("M,010399,120000,5.0,WS1");
        RunOptions o = empty_input;
        if (!input.empty()) {
            o.stdin_text = input;
            o.stdin_path.clear();
        }
        o.stdout_path = "/dev/full";
        const RunResult r = run_program(SORVANE_PATH, o);
        EXPECT_EQ(r.status, 1) << lines << " lines";
        EXPECT_EQ(r.err, "sorvane: cannot write output: No space left on device\n") << lines << " lines";
    }
}
