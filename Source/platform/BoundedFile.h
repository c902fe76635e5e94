#pragma once

#include <juce_core/juce_core.h>

/** Reads a file from outside (a preset, a saved state, the preferences) whole, but only a plain file
    and only up to a bound: a pipe or a device could block or never end, and a huge file is no file
    of KESTREL's, so it is not read into memory at all. */
namespace BoundedFile
{
    /** The file's bytes, or why there are none, as a phrase after "the file" ("is not a plain file"). */
    struct Contents
    {
        juce::MemoryBlock bytes;
        juce::String problem;
    };

    Contents read (const juce::File&, size_t maxBytes);
}
