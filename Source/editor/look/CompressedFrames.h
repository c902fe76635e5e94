#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

/** The frames of a film strip kept compressed, each a PNG of its own, back to back in one block of
    memory as the build writes them, and decoded one at a time when a control draws it. The frames
    decoded last stay decoded, so that a control drawn again at the same position decodes nothing,
    while a strip of a hundred megabytes decoded costs only the few frames in view. For the message
    thread only, where every editor draws. */
class CompressedFrames
{
public:
    /** How many frames stay decoded: those of every control of a few editors drawing from the strip. */
    static constexpr size_t framesKeptDecoded = 8;

    /** Finds the frames by their PNG chunks, without decoding them. The data is not copied and must
        outlive this. Data that is not a sequence of whole PNGs, all of one size, yields no frames. */
    CompressedFrames (const void* data, size_t sizeInBytes);

    int getNumFrames() const noexcept { return (int) frames.size(); }

    /** The pixel size of every frame, read from their headers; 0 x 0 without frames. */
    juce::Point<int> getFrameSize() const noexcept { return frameSize; }

    /** A frame, decoded now unless it is one of the last decoded; a null image for an index out of
        range or a frame that does not decode. */
    juce::Image getFrame (int index);

private:
    struct Frame
    {
        const juce::uint8* data;
        size_t size;
    };

    std::vector<Frame> frames;
    juce::Point<int> frameSize;

    // The frames decoded last, the most recently drawn first.
    std::vector<std::pair<int, juce::Image>> decoded;
};
