// true_wind: removes the ship's motion from the measured (relative) wind.
// The relative wind comes from theta = rel_dir + heading on the compass; the
// ship moving along its heading adds a wind from ahead of the same speed, so
//   u = rel_speed sin(theta) - ship_speed sin(heading)   (east)
//   v = rel_speed cos(theta) - ship_speed cos(heading)   (north)
// and the true wind has speed sqrt(v^2 + u^2), coming from atan3(u, v).
// Theta is not reduced into a range: only its sine and cosine are used.
#include <cmath>

#include "true_wind.h"

void true_wind(double rel_speed, double rel_dir, double ship_speed, double heading,
               double* out_speed, double* out_dir) {
    const double k = (2.0 * 3.141592654) / 360.0;   // degrees to radians, pi to ten digits
    const double theta = rel_dir + heading;
    const double u = rel_speed * std::sin(theta * k) - ship_speed * std::sin(heading * k);
    const double v = rel_speed * std::cos(theta * k) - ship_speed * std::cos(heading * k);
    *out_speed = std::sqrt(v * v + u * u);
    *out_dir = atan3(u, v) / k;
}
