// The transmission record: one global arvo_tran into which each ARVO line is
// decoded. The header holds the line's date and time; every code the system
// knows has one tran_field, or a count and four slots when it may occur more
// than once in a line. Members follow the record order of the ARVO code table.
#pragma once

#include <cstdio>

struct tran_field {
    double value;   // the number of the value token
    int valid;      // 1 when stored from the current line, 0 after clearing
    int index;      // the instance digit after the code; 0 when absent or not a digit
};

constexpr int tran_list_slots = 4;

struct arvo_tran {
    int date;        // the date token as an integer
    int year;        // four-digit year
    int date_mid;    // middle two digits of the date token
    int date_lead;   // leading two digits of the date token
    int time;        // the time token, hhmmss
    int hour;
    int minute;
    float second;    // a whole number of seconds

    tran_field at;
    tran_field ax;
    tran_field rh;
    tran_field rt;
    tran_field dp;
    tran_field bp;
    int lw_count;
    tran_field lw[tran_list_slots];
    int lt_count;
    tran_field lt[tran_list_slots];
    int ld_count;
    tran_field ld[tran_list_slots];
    int lb_count;
    tran_field lb[tran_list_slots];
    int sw_count;
    tran_field sw[tran_list_slots];
    tran_field pm;
    tran_field pt;
    tran_field pr;
    int ws_count;
    tran_field ws[tran_list_slots];
    int wk_count;
    tran_field wk[tran_list_slots];
    int wd_count;
    tran_field wd[tran_list_slots];
    tran_field fm;
    tran_field fl;
    tran_field tr;
    tran_field pa;
    tran_field vt;
    tran_field ox;
    tran_field og;
    tran_field oc;
    tran_field ot;
    tran_field cr;
    tran_field gy;   // ship's heading, degrees clockwise from north
    tran_field sp;   // ship's speed, knots
    tran_field sl;
    tran_field bt;
    tran_field la;
    tran_field lo;
    tran_field wt;
    tran_field st;
    tran_field sc;
    tran_field sa;
    tran_field sd;
    tran_field sv;
    tran_field si;
    tran_field tt;
    tran_field tc;
    tran_field ts;
    tran_field td;
    tran_field tv;
    tran_field ta;
    tran_field tf;
};

// The one record of the run, all zero at start. The variable carries the
// record's own name, so the type is spelled `struct arvo_tran`.
extern struct arvo_tran arvo_tran;

// Clears every valid flag and list count; header, values and indexes stay.
void clear_struct();

// Files value under its two-letter code (case-sensitive). An unknown code is
// reported on `out` as "unreconized type" and nothing is stored.
void store_data(const char* code, const char* index, double value, std::FILE* out = stdout);
