// The three series readers of the merge program: depth, magnetics and gravity
// time-series files, read one value per call into the pending fields of the
// shared merge state.
#pragma once

#include <cstdio>
#include <string>

#include "mrgcom.h"

// One open time-series file and what its reader keeps between calls.
struct series_file {
    std::FILE* f = nullptr;
    std::string name;

    series_file() = default;
    ~series_file();
    series_file(const series_file&) = delete;
    series_file& operator=(const series_file&) = delete;

    // Opens an existing file for reading; false when it cannot be opened.
    bool open(const std::string& path);
};

// Each reads its stream's next value into the pending time and value fields,
// or at the end of the file sets the pending time to time_exhausted and its
// fetch flag to 0. While m.lbegin is 1 they pass over values earlier than m.mrgtim.
void deptol(mrgcom& m, series_file& s);
void magtol(mrgcom& m, series_file& s);
void grvtol(mrgcom& m, series_file& s);
