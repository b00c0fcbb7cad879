#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>

namespace rtk {

// A number stored into one of the program's 16-bit whole numbers: rounded to the nearest
// integer with a half going to the even neighbour (2.5 gives 2, 3.5 gives 4). None when
// the result lies outside the 16-bit range or the number is not finite.
inline std::optional<qint16> roundToInt16(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Under the default rounding mode nearbyint rounds a half to the even neighbour.
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

} // namespace rtk
