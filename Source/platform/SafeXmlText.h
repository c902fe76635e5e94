#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** The one gate between XML text from outside (a saved state in any format, a preset file, the
    preferences file) and JUCE's parser, which trusts its text more than a damaged or hostile file
    deserves: it reads past the end of text that is not UTF-8, loops for ever on a processing
    instruction that follows text inside an element, expands entities that refer to themselves until
    the stack overflows, and recurses once per level of nesting. KESTREL's documents need none of
    that: a declaration at the start, a few levels of plain elements, comments at most. */
namespace SafeXmlText
{
    /** The largest text read. A state of today's parameters takes a few kilobytes. */
    inline constexpr size_t maxBytes = 1024 * 1024;

    /** The deepest nesting read; KESTREL's documents are two levels deep. */
    inline constexpr int maxDepth = 32;

    /** Why the text, up to its first zero byte or its length, may not go to JUCE's parser
        ("holds elements nested deeper than 32 levels"), as a phrase that follows "the file" or
        "the state"; empty when it may. */
    juce::String problemWith (const char* text, size_t length);

    /** A document's root element, or why there is none. */
    struct Parsed
    {
        std::unique_ptr<juce::XmlElement> xml;
        juce::String problem;
    };

    /** The text through the gate, then through JUCE's parser. */
    Parsed parse (const char* text, size_t length);

    /** A plug-in state blob as JUCE's copyXmlToBinary writes it: a magic number, the text's length
        (32 bits, little-endian) and the text, read as JUCE's getXmlFromBinary reads it, through the gate. */
    Parsed parseStateBlob (const void* data, size_t sizeInBytes);
}
