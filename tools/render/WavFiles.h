#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace Renderer
{
    /** A reader for a WAV file of any format that JUCE reads; throws a RenderError when the file is
        missing, unreadable or not such a WAV file. */
    std::unique_ptr<juce::AudioFormatReader> openWavReader (const juce::File& file);

    /** A 32-bit float WAV writer that takes over the stream; throws a RenderError when there is none. */
    std::unique_ptr<juce::AudioFormatWriter> createFloatWavWriter (std::unique_ptr<juce::OutputStream> stream,
                                                                   double sampleRate, int numChannels);
}
