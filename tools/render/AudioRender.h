#pragma once

#include "RenderAutomation.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace Renderer
{
    /** Called after each block with the samples done so far and the total, per channel. */
    using ProgressCallback = std::function<void (juce::int64 done, juce::int64 total)>;

    /** Runs all of the reader's audio and then tailSamples of silence through a prepared processor,
        blockSize samples at a time, into the writer, with the automation's settings applied each at
        its sample. Returns the samples written per channel; throws a RenderError when reading or
        writing fails. */
    juce::int64 renderThrough (juce::AudioProcessor& processor, juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer,
                               int blockSize, juce::int64 tailSamples, RenderAutomation& automation, const ProgressCallback& onProgress);
}
