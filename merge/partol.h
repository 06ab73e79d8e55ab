// The command line of the merge program: keyword/value pairs that name the
// files by role and set the run parameters of the shared merge state.
#pragma once

#include <cstdio>
#include <string>

#include "mrgcom.h"
#include "recfile.h"
#include "series.h"

// The files of a run, one per role, owned for the whole run.
struct merge_files {
    RecordFile nav;        // unit iunav: navigation file, 38-byte records
    RecordFile mrg;        // unit iumrg: the new merge file, 40-byte records
    series_file dep;       // unit iudep
    series_file mag;       // unit iumag
    series_file grv;       // unit iugrv
    std::string prgfil;    // argument 0
    std::string navfil = "none", tolmfil, depfil = "none", magfil = "none", grvfil = "none";
};

inline constexpr std::size_t nav_reclen = 38;
inline constexpr std::size_t mrg_reclen = 40;

// The usage text, one line each, then an empty line.
void usage(std::FILE* out);

// Reads the command line, opens each file on its role, sets the run
// parameters in `m` and writes the pedigree at the front of the new merge
// file, leaving m.mrec at the first data record. Every failure writes its
// message on `out` and stops the run.
void partol(mrgcom& m, merge_files& files, int argc, const char* const* argv,
            std::FILE* out = stdout);
