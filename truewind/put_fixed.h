// printf's "%<width>.<precision>f" for one double, without parsing a format
// on every call: the text is written at p (no terminator) and the end of it
// returned. The space up to `end` must hold the value: a finite double needs
// at most 310 characters before the point, so width + precision + 312 is
// always enough.
#pragma once

char* put_fixed(char* p, char* end, double value, int width, int precision);
