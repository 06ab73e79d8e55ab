// The three series readers of the merge program: depth, magnetics and gravity
// time-series files, read one value per call into the pending fields of the
// shared merge state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "mrgcom.h"
#include "tolts_reader.h"

// One open time-series file and what its reader keeps between calls.
struct series_file {
    std::FILE* f = nullptr;
    std::string name;
    std::FILE* out = stdout;   // where the reader's lines and stop messages go

    // The last line read, as the getline buffer holds it (line end included).
    char* buf = nullptr;
    std::size_t cap = 0;
    std::size_t len = 0;

    tolts::data_line cur{};            // the data line being handed over
    std::int32_t nvalu = 99;           // group last handed over; above 6: read a line
    std::int32_t isavdt = 0;           // the date nunixs was computed for
    bool dated = false;                // whether nunixs has been computed at all
    std::int32_t nunixs = 0;           // Unix time of that date's midnight
    float tz = 0.0f;                   // hours of the last time-zone line
    std::int32_t itz = 0;              // its offset, seconds
    std::int32_t iuxtmp = -999999999;  // time of the previous value, for the order check
    std::int32_t jday = 0;             // magnetics: day of the year of the current date

    bool header_read = false;          // gravity: the header is read on the first call

    series_file() = default;
    ~series_file();
    series_file(const series_file&) = delete;
    series_file& operator=(const series_file&) = delete;

    // Opens an existing file for reading; false (with errno set) when it
    // cannot be opened or is a folder.
    bool open(const std::string& path);

    // The columns of the last line a reader looks at (at most 79, no line end).
    std::string_view line() const;
};

// Each reads its stream's next value into the pending time and value fields,
// or at the end of the file sets the pending time to time_exhausted and its
// fetch flag to 0. While m.lbegin is 1 they pass over values earlier than m.mrgtim.
void deptol(mrgcom& m, series_file& s);
void magtol(mrgcom& m, series_file& s);
void grvtol(mrgcom& m, series_file& s);

// Shared by the readers.
enum class line_status { ok, end_of_file, error };

// Reads the next line of the file into the reader's buffer.
line_status read_line(series_file& s);

// Makes the date of the data line just parsed the current one, counting its
// midnight only when it differs from the date last converted. A month outside
// 1..12 has no midnight: bad_month, and the caller stops with its read error.
enum class date_status { same, converted, bad_month };
date_status take_date(series_file& s);

// Stops the run with `message`, followed by a line holding one blank and the
// last line read, blank-filled to 79 columns.
[[noreturn]] void stop_echo(const series_file& s, const char* message);
