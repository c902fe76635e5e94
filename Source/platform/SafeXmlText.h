#pragma once

#include "Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

/** Checks XML text from outside (a saved state, a preset file) before JUCE's parser takes it. The
    parser trusts its text more than a damaged or hostile file deserves: it reads past the end of
    text that is not UTF-8, and loops for ever on a processing instruction ("<?...?>") that follows
    text inside an element. KESTREL's files need neither: the one processing instruction they hold
    is the XML declaration at their start. */
namespace SafeXmlText
{
    /** True when the text, up to its first zero byte or its length, can go to JUCE's parser. */
    inline bool isSafe (const char* text, size_t length)
    {
        if (! Utf8Text::isValid (text, length))
            return false;

        std::string_view view (text, (size_t) (std::find (text, text + length, '\0') - text));

        // A byte order mark, as some text editors write, comes before the declaration.
        if (view.starts_with ("\xef\xbb\xbf"))
            view.remove_prefix (3);

        const auto declarationEnd = view.starts_with ("<?xml") ? view.find ("?>") : 0;
        return declarationEnd != std::string_view::npos && view.find ("<?", declarationEnd) == std::string_view::npos;
    }

    /** A plug-in state blob as JUCE writes it holds its XML text after a magic number and the
        text's length (32 bits, little-endian); true when that text is safe, or when there is none
        that JUCE's getXmlFromBinary would read as text. */
    inline bool isSafeInStateBlob (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8)
            return true;

        const auto* bytes = static_cast<const unsigned char*> (data);
        const auto declared = (int) ((uint32_t) bytes[4] | (uint32_t) bytes[5] << 8 | (uint32_t) bytes[6] << 16
                                     | (uint32_t) bytes[7] << 24);

        if (declared <= 0)
            return true;

        return isSafe (reinterpret_cast<const char*> (bytes) + 8, (size_t) std::min (sizeInBytes - 8, declared));
    }
}
