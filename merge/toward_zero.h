// Real-to-integer conversion of the merge values: toward zero, as the
// file's values have always been made. A value that is not a number or lies
// beyond 32 bits has no integer: it becomes the missing value instead of an
// undefined one.
#pragma once

#include <cstdint>

#include "mrgcom.h"

inline std::int32_t toward_zero(float x) {
    if (!(x > -2147483648.0f && x < 2147483648.0f)) return missing_value;
    return static_cast<std::int32_t>(x);
}
