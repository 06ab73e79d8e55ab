// First stand-in: the model is not loaded yet.
#include "geomag.h"

float xyzval[6] = {};

void geomag(float& /*alat*/, float& /*alon*/, float& /*date*/, float& f, std::int32_t, std::FILE*) {
    f = 0.0f;
}
void magsyn(std::int32_t, float, float, float, float, float, const float*, const float*,
            const float*, std::int32_t, std::int32_t, std::int32_t) {}
void geomag_reset() {}
std::int64_t geomag_evaluations() { return 0; }
