// The BGM-3 meter calibration: gravity in mgal = offset + scale * counts.
#pragma once

// The calibration used when the file cannot be opened or read, or holds no
// usable line: mgal per count and the zero reading in mgal.
inline constexpr double default_cal_scale = 5.0;
inline constexpr double default_cal_offset = 856000.0;

// The calibration file: PELLUM_CALIBRATION when set, else the ship's fixed path.
const char* calibration_path();

// Reads scale (mgal per count) and zero offset (mgal). Returns 0 when the file
// was read, 1 when it could not be opened ("Open Error: ...") or read ("Read
// Error: ..."), each followed by a line naming the file and the reason, both on
// standard error and begun with progname; then the defaults.
int Read_BGM_Calibration(double* scale, double* offset, const char* progname = "pellum");
