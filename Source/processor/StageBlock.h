#pragma once

/** What the processor hands each of its stages, a section of a block at a time: the wet path, which
    carries the chips' input, then their output, then the block's output; and beside it the dry
    path, the raw input. Every stage has the shape of juce_dsp's processors: prepare at a sample
    rate, reset to a block's settings at once, take each block's settings as targets, and process
    sections of it. */
struct StageBlock
{
    float* const* wet;
    float* const* dry;
    int numChannels;
    int length;
};
