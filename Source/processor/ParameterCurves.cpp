/*
 * Converts a control's travel to decibels or feedback and back, piece by piece, and decibels to
 * gain. Each inverse repeats the breakpoints and slopes of its forward curve, so a change to one
 * must be made in the other. Input beyond a curve's range is held to its ends.
 */
#include "ParameterCurves.h"

#include "engine/PT2399Model.h"

#include <algorithm>
#include <cmath>

//==============================================================================
namespace ParameterCurves
{
    float gainForLevel (float decibels)
    {
        return decibels > silenceDecibels ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
    }

    float levelFromNormalised (float proportion)
    {
        if (proportion < 0.0f)
            return silenceDecibels;

        const auto q = std::min (proportion, 1.0f);

        if (q <= 0.05f)
            return silenceDecibels;
        // Halfway along this stretch, q = 0.25 gives 0.2 / 0.4 * 12 - 12 = -6 dB.
        if (q <= 0.45f)
            return (q - 0.05f) / 0.4f * 12.0f - 12.0f;
        if (q <= 0.55f)
            return 0.0f;

        return (q - 0.55f) / 0.45f * 12.0f;
    }

    float normalisedFromLevel (float decibels)
    {
        if (decibels < silenceDecibels)
            return 0.0f;

        const auto w = std::min (decibels, 12.0f);

        // Everything from just above the off level up to -12 dB lands on the off stretch's top end.
        if (w <= (float) offLevelDecibels)
            return 0.0f;
        if (w <= -12.0f)
            return 0.05f;
        if (w < 0.0f)
            return (w + 12.0f) / 12.0f * 0.4f + 0.05f;
        // Only 0 dB gets here; it takes the middle of the flat stretch.
        if (w <= 0.0f)
            return 0.5f;

        return w / 12.0f * 0.45f + 0.55f;
    }

    static float expTwoMinusOne()
    {
        return std::exp (2.0f) - 1.0f;
    }

    float feedbackFromNormalised (float proportion)
    {
        const auto q = std::clamp (proportion, 0.0f, 1.0f);

        // Dividing by e^2 - 1 makes the curve reach exactly 1 at q = 0.66; q = 0.33 gives about
        // 0.27.
        if (q <= 0.66f)
            return (std::exp (2.0f * q / 0.66f) - 1.0f) / expTwoMinusOne();

        // The slope is 1 / 0.34, so the full travel ends at 2.
        return (q - 0.66f) * 2.9411767f + 1.0f;
    }

    float normalisedFromFeedback (float feedback)
    {
        const auto w = std::clamp (feedback, 0.0f, PT2399Model::maxFeedback);

        if (w <= 1.0f)
            return std::log (expTwoMinusOne() * w + 1.0f) * 0.5f * 0.66f;

        return (w - 1.0f) * 0.34f + 0.66f;
    }
}
