#include "WavFiles.h"

#include "RenderError.h"

namespace Renderer
{
std::unique_ptr<juce::AudioFormatReader> openWavReader (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
        throw fileError ("cannot read " + path + ": it is a folder");

    if (! file.existsAsFile())
        throw fileError ("cannot find the input file " + path);

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        throw fileError ("cannot read " + path + ": " + stream->getStatus().getErrorMessage());

    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.release(), true));

    if (reader == nullptr)
        throw fileError (path + " is not a WAV file that can be read");

    return reader;
}

std::unique_ptr<juce::AudioFormatWriter> createFloatWavWriter (std::unique_ptr<juce::OutputStream> stream,
                                                               double sampleRate, int numChannels)
{
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate,
                                                                                             (unsigned int) numChannels,
                                                                                             32, {}, 0));
    if (writer == nullptr)
        throw fileError ("cannot write a WAV file with " + juce::String (numChannels) + " channels");

    // The writer owns the stream from here on.
    stream.release();
    return writer;
}
}
