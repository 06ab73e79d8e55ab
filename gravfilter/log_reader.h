// The gravity meter log on standard input: its lines, its fields and the
// sample table they fill.
#pragma once

#include "options.h"
#include "pellum.h"

// A log field as atof reads it (leading numeric text, 0 when there is none);
// *is_number tells whether there was any.
double read_field(const char* token, bool* is_number);

// Reads one line of standard input into buffer (at most size - 1 characters; the
// rest of a longer line is dropped). Returns how many characters it stored, the
// newline counted, and 0 at end of input or on a read error.
int getline(char* buffer, int size);

// Reads the log into table[0 .. NDIMROW - 1] and returns the number of
// entries; NDIMROW means the table filled. Applies the -J day once the first
// reading has given its year.
int read_log(run_settings& s, grav_sample* table);
