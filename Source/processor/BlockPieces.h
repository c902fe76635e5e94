#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

/** Runs a block in pieces that end where the next timed change is due, so that each change takes
    effect at its own sample: the processor reads its settings once a piece, and its output does not
    depend on where pieces start. Nothing is allocated: each piece refers to the block's samples.

    Changes tells what is due: nextChangeTime(), the sample within the block of the next change not
    yet applied, and applyNextChange(). A change due at the block's end is applied once its last
    piece has run; a later one is left for the next block. */
namespace BlockPieces
{
    template <typename Changes, typename ProcessPiece> void run (juce::AudioBuffer<float>& block, Changes& changes, ProcessPiece&& process)
    {
        const auto length = block.getNumSamples();

        for (int start = 0;;)
        {
            while (changes.nextChangeTime() <= start)
                changes.applyNextChange();

            if (start >= length)
                return;

            const auto end = std::min (length, changes.nextChangeTime());
            juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), block.getNumChannels(), start, end - start);
            process (piece);
            start = end;
        }
    }
}
