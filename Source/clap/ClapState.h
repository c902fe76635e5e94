#pragma once

#include "processor/PluginProcessor.h"

#include <clap/stream.h>

/** The processor's state through CLAP's streams: the same bytes as the VST3's and the LV2's, so
    that a state saved by one format loads in the others. */
namespace ClapState
{
    /** Writes the whole state, however few bytes the stream takes at a time; false when it fails. */
    bool save (PT2399EffectDSMProcessor& processor, const clap_ostream_t& stream);

    /** Reads the stream to its end, however few bytes it gives at a time and no further than a state
        may be long, and gives the processor what it read. A stream that fails, or bytes that hold
        no state, leave every setting as it was; the reason comes back, after "the state". Empty
        when the state was taken. */
    juce::String load (PT2399EffectDSMProcessor& processor, const clap_istream_t& stream);
}
