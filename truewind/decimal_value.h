// The value of a number token exactly as atof reads it, without atof's cost
// for the plain decimals that transmission lines carry.
#pragma once

double decimal_value(const char* token);
