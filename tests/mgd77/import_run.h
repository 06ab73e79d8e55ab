// mgd77import run on one file, writing its navigation and series into `out`.
#pragma once

#include <string>

#include "run_program.h"

inline RunResult run_mgd77import(const std::string& file, const std::string& out) {
    RunOptions o;
    o.args = {file, out};
    return run_program(MGD77IMPORT_PATH, o);
}
