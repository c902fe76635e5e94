#include "CompressedFrames.h"

#include <algorithm>
#include <cstring>

namespace
{
    // A PNG file: this signature, then chunks of a 4-byte length, a 4-byte type, the data and a
    // 4-byte CRC, the first the header (IHDR, whose data starts with the width and height) and the
    // last IEND.
    constexpr juce::uint8 signature[] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    constexpr size_t chunkOverhead = 12;
    constexpr size_t headerDataSize = 13;

    bool isChunk (const juce::uint8* chunk, const char* type)
    {
        return std::memcmp (chunk + 4, type, 4) == 0;
    }

    /** The size in bytes of the PNG file at the start of the data, and its width and height; 0 when
        the data does not start with a whole PNG file. */
    size_t measurePng (const juce::uint8* data, size_t available, juce::Point<int>& size)
    {
        if (available < sizeof (signature) || std::memcmp (data, signature, sizeof (signature)) != 0)
            return 0;

        for (auto at = sizeof (signature); available - at >= chunkOverhead;)
        {
            const auto* chunk = data + at;
            const auto length = (size_t) juce::ByteOrder::bigEndianInt (chunk);

            if (length > available - at - chunkOverhead)
                return 0;

            if (at == sizeof (signature))
            {
                if (! isChunk (chunk, "IHDR") || length != headerDataSize)
                    return 0;

                size = { (int) juce::ByteOrder::bigEndianInt (chunk + 8), (int) juce::ByteOrder::bigEndianInt (chunk + 12) };
            }

            at += chunkOverhead + length;

            if (isChunk (chunk, "IEND"))
                return at;
        }

        return 0;
    }
}

CompressedFrames::CompressedFrames (const void* data, size_t sizeInBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    for (size_t at = 0; bytes != nullptr && at < sizeInBytes;)
    {
        juce::Point<int> size;
        const auto length = measurePng (bytes + at, sizeInBytes - at, size);

        if (length == 0 || size.x <= 0 || size.y <= 0 || (! frames.empty() && size != frameSize))
        {
            frames.clear();
            break;
        }

        frames.push_back ({ bytes + at, length });
        frameSize = size;
        at += length;
    }

    if (frames.empty())
        frameSize = {};
}

juce::Image CompressedFrames::getFrame (int index)
{
    if (index < 0 || index >= getNumFrames())
        return {};

    const auto found = std::find_if (decoded.begin(), decoded.end(), [index] (const auto& entry) { return entry.first == index; });

    if (found != decoded.end())
    {
        std::rotate (decoded.begin(), found, found + 1);
        return decoded.front().second;
    }

    const auto& frame = frames[(size_t) index];
    auto image = juce::ImageFileFormat::loadFrom (frame.data, frame.size);

    if (image.isValid())
    {
        decoded.insert (decoded.begin(), { index, image });
        if (decoded.size() > framesKeptDecoded)
            decoded.pop_back();
    }

    return image;
}
