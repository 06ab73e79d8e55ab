// The value of a number token exactly as atof reads it, without atof's cost
// for the plain decimals that transmission lines carry.
#pragma once

double decimal_value(const char* token);

// The number of a text that is a number in full, not terminated: a plain
// decimal or a double's text as std::to_chars writes it (inf and nan
// included), of any length. Correctly rounded, as strtod reads it.
double decimal_number(const char* first, const char* last);
