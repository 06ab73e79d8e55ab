// The command line of the merge program: keyword/value pairs that name the
// files by role and set the run parameters of the shared merge state.
#pragma once

#include <cstdio>
#include <string>

#include "mrgcom.h"
#include "recfile.h"
#include "records.h"
#include "series.h"

// The files of a run, one per role, owned for the whole run.
struct merge_files {
    RecordFile nav;        // navigation file, records::nav_reclen bytes a record
    RecordFile mrg;        // the new merge file, records::merge_reclen bytes a record
    series_file dep;
    series_file mag;
    series_file grv;
    std::string prgfil;    // argument 0
    std::string navfil = "none", tolmfil, depfil = "none", magfil = "none", grvfil = "none";
};

// The usage text, one line each, then an empty line.
void usage(std::FILE* out);

// The answer to --help: the command line, what the program does, the keywords.
void help(std::FILE* out);

// Reads the command line, opens each file on its role, sets the run
// parameters in `m` and writes the pedigree at the front of the new merge
// file, leaving m.mrec at the first data record. Every failure writes its
// message on `out` and stops the run.
void partol(mrgcom& m, merge_files& files, int argc, const char* const* argv,
            std::FILE* out = stdout);
