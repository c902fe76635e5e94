#pragma once

#include <cmath>
#include <cstdint>

namespace FilmStrip
{
    /** The frame that shows a control at a proportion of its travel: the nearest of numFrames
        evenly spread positions, halves rounded away from zero. */
    inline int32_t frameIndex (float proportion, int32_t numFrames)
    {
        const auto index = (int32_t) std::round ((float) (numFrames - 1) * proportion);
        return index < 0 ? 0 : (index > numFrames - 1 ? numFrames - 1 : index);
    }
}
