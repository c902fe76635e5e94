#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Renderer
{
    /** A WAV file reduced to what the renderer reads: its format chunk and its audio data behind a
        fresh header. JUCE's reader parses every metadata chunk it meets (cue points, sampler loops,
        broadcast texts) by counts and lengths that it never checks against the file, so a damaged
        or hostile one could have it loop for billions of entries; this way none reaches it. */
    class WavCoreStream : public juce::InputStream
    {
    public:
        /** The format chunk's body, and where the audio lies in the source and how long it is. */
        WavCoreStream (std::unique_ptr<juce::InputStream> source, const juce::MemoryBlock& formatChunk, juce::int64 dataStart,
                       juce::int64 dataBytes);

        juce::int64 getTotalLength() override;
        bool isExhausted() override;
        int read (void* destBuffer, int maxBytesToRead) override;
        juce::int64 getPosition() override;
        bool setPosition (juce::int64 newPosition) override;

    private:
        std::unique_ptr<juce::InputStream> source;
        juce::MemoryBlock header;
        const juce::int64 dataStart, dataBytes;
        juce::int64 position = 0;
    };
}
