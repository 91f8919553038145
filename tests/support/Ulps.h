#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tambrel::essai
{

// Distance between two floats in representable values; NaN only matches NaN,
// and an infinity only itself: the largest float is next to it in the bits,
// but a sample stopped there is not one ulp from an infinite one.
inline std::int64_t ulps (float a, float b)
{
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b) ? 0 : std::numeric_limits<std::int64_t>::max();
    if (std::isinf (a) || std::isinf (b))
        return a == b ? 0 : std::numeric_limits<std::int64_t>::max();
    auto ordre = [] (float x) {
        std::int32_t i;
        std::memcpy (&i, &x, sizeof i);
        return i < 0 ? -static_cast<std::int64_t> (i & 0x7fffffff) : static_cast<std::int64_t> (i);
    };
    return std::abs (ordre (a) - ordre (b));
}

} // namespace tambrel::essai
