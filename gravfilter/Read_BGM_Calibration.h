// The BGM-3 meter calibration: gravity in mgal = offset + scale * counts.
#pragma once

// The calibration file: PELLUM_CALIBRATION when set, else the ship's fixed path.
const char* calibration_path();

// Reads scale (mgal per count) and zero offset (mgal). Returns 0 when the file
// was read, 1 when it could not be opened ("Open Error: ...") or read ("Read
// Error: ...", on standard error); then the defaults 5.0 and 856000.0.
int Read_BGM_Calibration(double* scale, double* offset);
