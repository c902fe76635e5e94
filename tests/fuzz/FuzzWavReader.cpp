// The renderer's WAV reading with arbitrary bytes: it refuses the file with a message, or gives a
// reader that never claims more audio than the bytes hold and reads it without harm.

#include "FuzzSupport.h"
#include "RenderError.h"
#include "WavFiles.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    std::ostringstream warnings;
    std::unique_ptr<juce::AudioFormatReader> reader;

    try
    {
        reader = Renderer::openWavReader (std::make_unique<juce::MemoryInputStream> (data, size, true), "fuzz.wav", warnings);
    }
    catch (const Renderer::RenderError&)
    {
        return 0;
    }

    KESTREL_FUZZ_CHECK (reader != nullptr, "no reader and no error");
    KESTREL_FUZZ_CHECK (reader->sampleRate >= Renderer::minSampleRate && reader->sampleRate <= Renderer::maxSampleRate, "rate %g",
                        reader->sampleRate);
    KESTREL_FUZZ_CHECK (reader->numChannels >= 1 && reader->numChannels <= (unsigned int) Renderer::maxChannels, "%u channels",
                        reader->numChannels);

    const auto bytesPerFrame = (juce::int64) reader->numChannels * reader->bitsPerSample / 8;
    KESTREL_FUZZ_CHECK (reader->lengthInSamples >= 0 && reader->lengthInSamples * bytesPerFrame <= (juce::int64) size,
                        "%lld frames of %lld bytes in %zu bytes", (long long) reader->lengthInSamples, (long long) bytesPerFrame, size);

    // Everything it holds, in the renderer's block size, and a little past the end.
    juce::AudioBuffer<float> block ((int) reader->numChannels, 512);
    for (juce::int64 start = 0; start < reader->lengthInSamples + 512; start += 512)
        KESTREL_FUZZ_CHECK (reader->read (&block, 0, 512, start, true, true), "read at %lld", (long long) start);

    return 0;
}
