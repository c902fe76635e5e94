/*
 * Presents a newly built header followed by one span of another stream as a single seekable WAV
 * stream. The constructor builds the header once from the format chunk and the audio length; read
 * then serves bytes from it and, past its end, from the source. One position, counted from the
 * header's first byte, ties reading, seeking and the end test together.
 */
#include "WavCoreStream.h"

namespace Renderer
{
    namespace
    {
        /** RIFF sizes are 32-bit; longer audio needs RF64, whose ds64 chunk holds the 64-bit sizes. */
        constexpr juce::int64 largestRiffData = 0xffffffffLL - 1024;

        juce::MemoryBlock makeHeader (const juce::MemoryBlock& formatChunk, juce::int64 dataBytes)
        {
            const auto formatBytes = (juce::int64) formatChunk.getSize();
            const auto formatPadding = formatBytes & 1;
            const auto rf64 = dataBytes > largestRiffData;

            juce::MemoryOutputStream out;
            out.write (rf64 ? "RF64" : "RIFF", 4);

            // Counts everything after the first 8 bytes: a 16-byte format chunk and 1000 data
            // bytes give 4 + 8 + 16 + 0 + 8 + 1000 = 1036, behind a 44-byte header.
            const auto riffBytes = 4 + (rf64 ? 8 + 28 : 0) + 8 + formatBytes + formatPadding + 8 + dataBytes;
            // -1 writes 0xffffffff, which in RF64 sends readers to the ds64 chunk for the size.
            out.writeInt (rf64 ? -1 : (int) (juce::uint32) riffBytes);
            out.write ("WAVE", 4);

            if (rf64)
            {
                out.write ("ds64", 4);
                out.writeInt (28);
                out.writeInt64 (riffBytes);
                out.writeInt64 (dataBytes);
                out.writeInt64 (0);   // the sample count, which readers take from the data length
                out.writeInt (0);     // no table of other chunk sizes
            }

            out.write ("fmt ", 4);
            out.writeInt ((int) formatBytes);
            out << formatChunk;
            out.writeRepeatedByte (0, (size_t) formatPadding);

            out.write ("data", 4);
            out.writeInt (rf64 ? -1 : (int) (juce::uint32) dataBytes);
            return out.getMemoryBlock();
        }
    }

    // The header is built from length, not dataBytes, because dataBytes is declared after header
    // and is not yet initialised at that point.
    WavCoreStream::WavCoreStream (std::unique_ptr<juce::InputStream> sourceStream, const juce::MemoryBlock& formatChunk, juce::int64 start,
                                  juce::int64 length)
        : source (std::move (sourceStream)), header (makeHeader (formatChunk, length)), dataStart (start), dataBytes (length)
    {}

    juce::int64 WavCoreStream::getTotalLength()
    {
        return (juce::int64) header.getSize() + dataBytes;
    }

    bool WavCoreStream::isExhausted()
    {
        return position >= getTotalLength();
    }

    juce::int64 WavCoreStream::getPosition()
    {
        return position;
    }

    bool WavCoreStream::setPosition (juce::int64 newPosition)
    {
        position = juce::jlimit ((juce::int64) 0, getTotalLength(), newPosition);
        return true;
    }

    int WavCoreStream::read (void* destBuffer, int maxBytesToRead)
    {
        auto* destination = static_cast<char*> (destBuffer);
        const auto headerBytes = (juce::int64) header.getSize();
        int done = 0;

        if (position < headerBytes && maxBytesToRead > 0)
        {
            const auto count = (int) std::min<juce::int64> (maxBytesToRead, headerBytes - position);
            std::memcpy (destination, static_cast<const char*> (header.getData()) + position, (size_t) count);
            position += count;
            done += count;
        }

        // With a 44-byte header, a 10-byte read at position 40 takes 4 bytes above and 6 here,
        // from dataStart on. Seeking before each source read means the source's own position never
        // matters; a failed seek or a short read just returns fewer bytes.
        const auto wanted = (int) std::min<juce::int64> (maxBytesToRead - done, getTotalLength() - position);

        if (wanted > 0 && source->setPosition (dataStart + position - headerBytes))
        {
            const auto count = source->read (destination + done, wanted);

            if (count > 0)
            {
                position += count;
                done += count;
            }
        }

        return done;
    }
}
