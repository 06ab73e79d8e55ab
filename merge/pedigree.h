// The file pedigree: header records at the front of a fixed-record file that
// say what the file is, which program made it, when, where, by whom and from
// which inputs. Every pedigree record starts with "#", so readers skip them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "recfile.h"

// Unix seconds as the 18-character UTC time "yyyy/mm/dd/hhmm:ss".
void utmstr4(std::string& str, std::int64_t t);

// The modification time of `fname` itself (a symbolic link's own time), as
// utmstr4 writes it. False, with `str` left as it was, when the path cannot be
// examined.
bool modtim4(std::string& str, const std::string& fname);

// One pedigree line from record `irec` on: the key, then as much of the text
// (without its trailing blanks) as fits in irecl bytes; a longer text goes on
// in further records that repeat the key; the last is blank-filled. `irec` is
// advanced past the line. False when a record cannot be written (irecl up to 120).
bool wrtped(RecordFile& iunit, std::string_view key, std::string_view text, std::int32_t irecl,
            std::int32_t& irec);

// The pedigree of a new file, written from record `irec` on; `irec` is left at
// the first record after it. Input names equal to "none" are left out, and so
// is the comment file. A non-empty `reffield` adds a "##RF:" line saying how the
// reference field was taken. A failed write stops the run with a message on `out`
// naming `outfil`.
void filped(RecordFile& iunit, std::int32_t& irec, std::int32_t irecl, const std::string& prognm,
            const std::string& outfil, std::string_view ftype, const std::string& in1,
            const std::string& in2, const std::string& in3, const std::string& in4,
            const std::string& cmtfil, std::string_view reffield = {}, std::FILE* out = stdout);
