#pragma once

/** Levels at or below this many dB are off: the level sliders' lowest stretch, "-inf dB". */
inline constexpr float silenceDecibels = -96.0f;

/** Levels above silence that still read as off: they round to -96 dB, and sit on the off position. */
inline constexpr double offLevelDecibels = -95.95;

/** The mappings between a parameter's value and its normalised position, for the parameters
    whose travel is shaped by hand rather than by a skew factor, and from a level to its gain. */
namespace ParameterCurves
{
    /** Level in dB to gain; silenceDecibels and below is silence. */
    float gainForLevel (float decibels);

    /** Levels in dB: the lowest twentieth is off, then -12 dB to 0 dB, a flat 0 dB stretch, and 0 dB to +12 dB. */
    float levelFromNormalised (float proportion);
    float normalisedFromLevel (float decibels);

    /** Feedback: exponential from 0 to 1 over the first 0.66 of the travel, then linear up to 2. */
    float feedbackFromNormalised (float proportion);
    float normalisedFromFeedback (float feedback);
}
