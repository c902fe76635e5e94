#pragma once

#include "BlockParameters.h"
#include "StageBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The end of the audio path: the dry and wet signals at their smoothed gains, crossfaded to the
    raw input by the passthrough amount. With Trails on as the passthrough comes, only the dry path
    crossfades and the wet one sounds on at its level, so that the echoes already in the chips ring
    out (ChipInputFade shuts their input meanwhile). Trails turned on while the passthrough is on
    leaves the wet path silent, as the passthrough left it; turned off while the echoes ring, it
    fades them out. Every change ramps. */
class DryWetMix
{
public:
    /** 0.2 s ramps for the gains, 0.1 s for the passthrough and what Trails does. */
    void prepare (double sampleRate);

    /** Gains and passthrough at the block's settings, no ramp under way. */
    void reset (const BlockParameters&);

    /** A block's targets; a change ramps from where it stands. */
    void setTargets (const BlockParameters&);

    /** The mix into the wet path, from the raw input (dry) and the chips' output (wet). */
    void process (const StageBlock&) noexcept;

private:
    juce::SmoothedValue<float> dryGain, wetGain, passthroughMix;
    juce::SmoothedValue<float> ringOut;   // 1: the wet path sounds on through a passthrough
};
