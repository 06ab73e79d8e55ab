// The ship's loggers. Each is handed the ship's state once a second, from the
// first second of the simulation to the last, and writes its own file in its
// own format; each draws its noise from its own random stream.
#pragma once

#include <cstdint>
#include <string>

#include "fields.h"
#include "output.h"
#include "prng.h"
#include "track.h"

namespace cruise {

// What every file says about the cruise it belongs to.
struct Cruise {
    std::uint64_t seed;
    std::int64_t begin;   // first navigation fix, Unix seconds
    std::int64_t end;     // last navigation fix
    std::string command;  // the generator's command line, for the pedigree
};

// Random stream numbers, one per instrument (the track uses 1).
enum Stream : std::uint64_t {
    depth_stream = 2, mag_stream = 3, grav_stream = 4, met_stream = 5, cb_stream = 6, gps_stream = 7
};

// Smoothed navigation: pedigree records, then a fix every 60 s, 38-byte records.
class NavWriter {
public:
    NavWriter(const std::string& path, const std::string& name, const Cruise& cruise);
    void at(std::int64_t t, const ShipState& s);
    void close() { out_.close(); }

private:
    void pedigree_line(std::string_view key, std::string_view text);
    OutFile out_;
    Cruise cruise_;
};

// Time-series text lines: a date, a type letter and up to six timed values.
class ToltsLines {
public:
    // `tz_seconds` is the offset the file's time-zone line declares: the clock
    // of the file reads UTC minus that offset.
    ToltsLines(OutFile& out, char type_letter, std::int64_t tz_seconds);
    void add(std::int64_t utc, std::int32_t value);
    void end();   // ends the last line

private:
    OutFile& out_;
    char letter_;
    std::int64_t tz_;
    std::string line_;
    std::int64_t line_day_ = -1;
    int groups_ = 0;
};

// Single-beam echo sounder: one depth in metres per ping.
class DepthWriter {
public:
    DepthWriter(const std::string& path, const Cruise& cruise, const Earth& earth);
    void at(std::int64_t t, const ShipState& s);
    void close();

private:
    OutFile out_;
    ToltsLines lines_;
    Cruise cruise_;
    const Earth& earth_;
    Prng rng_;
    std::int64_t next_ping_;
};

// Proton magnetometer: total field in nT every 10 s, on a clock `tz_hundredths`
// hundredths of an hour behind UTC.
class MagWriter {
public:
    MagWriter(const std::string& path, const Cruise& cruise, const Earth& earth, int tz_hundredths);
    void at(std::int64_t t, const ShipState& s);
    void close();

private:
    OutFile out_;
    ToltsLines lines_;
    Cruise cruise_;
    const Earth& earth_;
    Prng rng_;
};

// Raw gravity meter log: Unix seconds, milliseconds, counts, once a second.
class GravLogWriter {
public:
    GravLogWriter(const std::string& path, const Cruise& cruise, const Earth& earth);
    void at(std::int64_t t, const ShipState& s);
    void close() { out_.close(); }

private:
    void plan_day(std::int64_t day);
    OutFile out_;
    Cruise cruise_;
    const Earth& earth_;
    Prng rng_;
    std::int64_t day_ = -1000000;
    std::int64_t gap_start_ = 0, gap_end_ = 0;
    std::int64_t wild_[3] = {0, 0, 0};
};

// Meteorological transmissions, one line a minute with an NMEA-style checksum.
class MetWriter {
public:
    MetWriter(const std::string& path, const Cruise& cruise);
    void at(std::int64_t t, const ShipState& s);
    void close() { out_.close(); }

private:
    OutFile out_;
    Cruise cruise_;
    Prng rng_;
    double wind_speed_ = 8.0, wind_from_ = 240.0;
    double air_ = 19.0, pressure_ = 1016.0, humidity_ = 75.0, sea_ = 21.0;
};

// Multibeam centre-beam depths, one record per ping, with header lines at the
// start of each survey line (every 6 hours) and the odd spike.
class CentreBeamWriter {
public:
    CentreBeamWriter(const std::string& path, const Cruise& cruise, const Earth& earth);
    void at(std::int64_t t, const ShipState& s);
    void close() { out_.close(); }

private:
    OutFile out_;
    Cruise cruise_;
    const Earth& earth_;
    Prng rng_;
    std::int64_t next_ping_;
    std::int32_t ping_ = 0;
    int survey_line_ = 0;
};

// GPS receiver log: a GGA and an RMC sentence every second for `span`
// seconds from the first fix, with a receiver error of a few metres that
// wanders slowly, and in each day of the log the faults a real log shows: a
// few fixes the receiver marks invalid, a sentence damaged on the line (its
// checksum no longer fits), a dropout of a few minutes and one wild position.
class GpsWriter {
public:
    GpsWriter(const std::string& path, const Cruise& cruise, std::int64_t span);
    void at(std::int64_t t, const ShipState& s);
    void close() { out_.close(); }

private:
    void plan_day(std::int64_t first, std::int64_t length);
    void sentence(std::string_view body, bool damage = false);
    OutFile out_;
    Cruise cruise_;
    Prng rng_;
    std::int64_t end_;
    std::int64_t day_ = -1;
    double err_north_ = 0.0, err_east_ = 0.0;   // the slow part of the receiver error, metres
    std::int64_t invalid_[5] = {};
    std::int64_t damaged_ = 0, wild_ = 0, dropout_from_ = 0, dropout_to_ = 0;
    double wild_north_ = 0.0, wild_east_ = 0.0;
};

// Calibration of the gravity meter: the scale and zero offset the log's counts
// were generated for.
void write_calibration(const std::string& path, const Cruise& cruise);

// The counts a meter with that calibration reads for `mgal` of gravity, such
// that the merge program, reading the filtered time series, gets `mgal` back.
double counts_for_mgal(double mgal);

}  // namespace cruise
