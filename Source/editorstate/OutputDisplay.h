#pragma once

#include <cmath>

/** The output level display, as the processor feeds it and the editor draws it: each millisecond's
    mean output, scaled so that one display row is one unit wide with row 2 centred on silence,
    and the row that a value lights. */
namespace OutputDisplay
{
    inline constexpr int numRows = 5;
    inline constexpr float limit = 2.5f;   // the outer edge of the outer rows

    /** The display value of a mean output sample: × 15, held at ±limit. */
    inline float valueFor (float meanOutput) noexcept
    {
        const auto v = meanOutput * 2.5f * 6.0f;
        return v < -limit ? -limit : (limit < v ? limit : v);
    }

    /** The row, 0 (top) to 4, that a display value lights: positive output is drawn high. */
    inline int rowFor (float value) noexcept
    {
        if (std::isnan (value))
            return 0;
        if (value < -1.5f)
            return 4;
        if (value < -0.5f)
            return 3;
        if (value < 0.5f)
            return 2;
        if (value < 1.5f)
            return 1;
        return 0;
    }
}
