// Calendar fields <-> Unix seconds (UTC, no leap seconds) for the gravity
// filter. Fields always come in the order year, day of year, month, day, hour,
// minute, second, then the Unix time; every one is a 32-bit int.
#pragma once

int tuxsec(int iyr, int* ijd, int* ihr, int* imin, int* isec);
void caluxs_(int* iyr, int* ijd, int* imon, int* iday, int* ihr, int* imin, int* isec, int* iux);
void juluxs_(int* iyr, int* ijd, int* imon, int* iday, int* ihr, int* imin, int* isec, int* iux);
void uxscal_(int* iyr, int* ijd, int* imon, int* iday, int* ihr, int* imin, int* isec, int* iux);
