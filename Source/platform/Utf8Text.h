#pragma once

#include <cstddef>
#include <cstdint>

/** Checks text from outside (a saved state, a command line) before JUCE's strings take it: they
    trust it to be UTF-8 and, on a sequence cut short by the end of the text, step past its end. */
namespace Utf8Text
{
    /** The bytes a sequence takes, from its first byte; 0 for a byte that cannot start one. */
    constexpr size_t sequenceLength (uint8_t lead) noexcept
    {
        if (lead < 0x80)
            return 1;
        if (lead >= 0xc2 && lead <= 0xdf)
            return 2;
        if (lead >= 0xe0 && lead <= 0xef)
            return 3;
        if (lead >= 0xf0 && lead <= 0xf4)
            return 4;
        return 0;
    }

    /** True when the bytes up to the first zero byte, or up to length, are well-formed UTF-8:
        no stray continuation bytes, no sequence cut short, no overlong forms or surrogates. */
    constexpr bool isValid (const char* text, size_t length) noexcept
    {
        for (size_t i = 0; i < length && text[i] != 0;)
        {
            const auto lead = (uint8_t) text[i];
            const auto sequence = sequenceLength (lead);

            // A sequence must end inside the text; a zero byte is no continuation byte.
            if (sequence == 0 || length - i < sequence)
                return false;

            for (size_t k = 1; k < sequence; ++k)
                if (((uint8_t) text[i + k] & 0xc0) != 0x80)
                    return false;

            // The second byte bounds the code point: no overlong three- and four-byte forms, no
            // surrogates, nothing above U+10FFFF.
            const auto second = sequence > 1 ? (uint8_t) text[i + 1] : 0;
            if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90)
                || (lead == 0xf4 && second > 0x8f))
                return false;

            i += sequence;
        }

        return true;
    }
}
