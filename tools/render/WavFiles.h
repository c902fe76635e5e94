#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <iosfwd>
#include <memory>

namespace Renderer
{
    /** The input the renderer takes: the sample rates and channel counts that real audio uses. A
        header outside them is a damaged or hostile file, and rendering its tail alone could take
        hours and gigabytes. */
    inline constexpr double minSampleRate = 8000.0;
    inline constexpr double maxSampleRate = 384000.0;
    inline constexpr int maxChannels = 64;

    /** A reader for a WAV file of any format that JUCE reads; throws a RenderError when the file is
        missing, unreadable, damaged or outside the rates and channel counts above. A file whose
        audio data is cut short is read for what it holds, with a warning. */
    std::unique_ptr<juce::AudioFormatReader> openWavReader (const juce::File& file, std::ostream& warnings);

    /** The same for a stream, which the reader takes over; name is how messages call it. */
    std::unique_ptr<juce::AudioFormatReader> openWavReader (std::unique_ptr<juce::InputStream> stream, const juce::String& name,
                                                            std::ostream& warnings);

    /** A 32-bit float WAV writer that takes over the stream; throws a RenderError when there is none. */
    std::unique_ptr<juce::AudioFormatWriter> createFloatWavWriter (std::unique_ptr<juce::OutputStream> stream, double sampleRate,
                                                                   int numChannels);
}
