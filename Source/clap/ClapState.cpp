/*
 * Carries the processor's state through a host's streams by way of a memory block. Saving takes
 * the whole state first and then writes it out piece by piece; loading gathers the stream to its
 * end before the processor sees a byte, so a failed or overlong read leaves the settings alone.
 */
#include "ClapState.h"

#include <array>

namespace ClapState
{
    namespace
    {
        // A state is the parameters' XML in a small wrapper: no longer than the XML may be.
        constexpr size_t maxStateBytes = SafeXmlText::maxBytes + 64;
    }

    bool save (PT2399EffectDSMProcessor& processor, const clap_ostream_t& stream)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);

        const auto* bytes = static_cast<const char*> (blob.getData());

        for (size_t written = 0; written < blob.getSize();)
        {
            const auto count = stream.write (&stream, bytes + written, blob.getSize() - written);

            // Zero fails too, as the loop would not advance; a count above the bytes offered would
            // carry written past the end.
            if (count <= 0 || (uint64_t) count > blob.getSize() - written)
                return false;

            written += (size_t) count;
        }

        return true;
    }

    juce::String load (PT2399EffectDSMProcessor& processor, const clap_istream_t& stream)
    {
        juce::MemoryBlock blob;
        std::array<char, 4096> chunk;

        for (;;)
        {
            const auto count = stream.read (&stream, chunk.data(), chunk.size());

            if (count == 0)
                break;

            if (count < 0 || (uint64_t) count > chunk.size())
                return "could not be read from the host";

            // Tested before appending, so the block stays within the limit.
            if (blob.getSize() + (size_t) count > maxStateBytes)
                return "is longer than " + juce::String (maxStateBytes) + " bytes";

            blob.append (chunk.data(), (size_t) count);
        }

        return processor.takeState (blob.getData(), blob.getSize());
    }
}
