// The true wind: the relative wind with the ship's own motion taken out.
#pragma once

// Speeds in one unit, angles in degrees clockwise from north (the relative
// direction clockwise from the bow); the wind's "from" direction throughout.
void true_wind(double rel_speed, double rel_dir, double ship_speed, double heading,
               double* out_speed, double* out_dir);

// Angle of the vector (x, y) from the x axis towards the y axis, in radians
// in [0, 2 pi); 0 for the zero vector.
double atan3(double y, double x);
