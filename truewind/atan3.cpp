// atan3: atan2 moved into [0, 2 pi), with the zero vector pointing to 0.
// 2 pi is written with pi to ten significant digits, as in true_wind.
#include <cmath>

#include "true_wind.h"

double atan3(double y, double x) {
    if (x == 0.0 && y == 0.0) return 0.0;
    double r = std::atan2(y, x);
    if (r < 0.0) r += 2.0 * 3.141592654;
    return r;
}
