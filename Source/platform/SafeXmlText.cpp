#include "SafeXmlText.h"

#include "Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace
{
    /** The text that JUCE's strings take: up to the first zero byte. */
    size_t textLength (const char* text, size_t length)
    {
        return (size_t) (std::find (text, text + length, '\0') - text);
    }

    // Some text editors write one at the start; JUCE's parser takes it for text before the root.
    constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";

    // Refusals, as phrases after "the file" or "the state".
    constexpr const char* refusedMarkup = "holds XML that KESTREL does not read";

    /** What the gate reads from text from outside: the markup, tag by tag, as strictly as KESTREL
        writes it, so that the depth it counts is the depth JUCE's parser would recurse to. Inside a
        start tag only names, "=", quoted values and spaces may stand; JUCE's parser carries on past
        anything else in ways a count could miss, so such text is refused. */
    class MarkupWalk
    {
    public:
        explicit MarkupWalk (std::string_view textToWalk) : text (textToWalk) {}

        juce::String problem()
        {
            if (const auto problem = characterReferenceProblem(); problem.isNotEmpty())
                return problem;

            // A byte order mark, as some text editors write, comes before the declaration.
            if (text.starts_with (byteOrderMark))
                position = byteOrderMark.size();

            // The one processing instruction KESTREL's files hold: the declaration at their start.
            if (rest().starts_with ("<?xml"))
            {
                const auto end = text.find ("?>", position);

                if (end == std::string_view::npos)
                    return refusal ("a declaration that never ends");

                position = end + 2;
            }

            for (position = text.find ('<', position); position != std::string_view::npos; position = text.find ('<', position))
            {
                if (const auto problem = markupProblem(); problem.isNotEmpty())
                    return problem;
            }

            return {};
        }

    private:
        std::string_view rest() const { return text.substr (position); }

        /** A character reference ("&#65;", "&#x41;") must end with its ";" after at most the digits
            the parser reads: a hexadecimal one that runs into the end of the text makes the parser
            step past that end. Named references ("&amp;") it reads safely. */
        juce::String characterReferenceProblem() const
        {
            for (auto at = text.find ("&#"); at != std::string_view::npos; at = text.find ("&#", at + 2))
            {
                const auto hexadecimal = at + 2 < text.size() && (text[at + 2] == 'x' || text[at + 2] == 'X');
                const auto digitsStart = at + (hexadecimal ? 3 : 2);
                const auto isDigit = [hexadecimal] (char c)
                { return (c >= '0' && c <= '9') || (hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))); };

                auto end = digitsStart;
                while (end < text.size() && isDigit (text[end]))
                    ++end;

                const auto digits = end - digitsStart;
                if (digits == 0 || digits > (hexadecimal ? 8u : 12u) || end >= text.size() || text[end] != ';')
                    return refusal ("a character reference that does not end with its \";\"");
            }

            return {};
        }

        static juce::String refusal (const char* what) { return juce::String (refusedMarkup) + " (" + what + ")"; }

        /** Moves past the markup at position, a '<'; the problem it makes, if any. */
        juce::String markupProblem()
        {
            if (rest().starts_with ("<!--"))
                return skipPast ("-->", 4);

            if (rest().starts_with ("<![CDATA["))
                return skipPast ("]]>", 9);

            // Declarations (DOCTYPE, ENTITY) bring entities that expand themselves without end.
            if (rest().starts_with ("<!"))
                return refusal ("a DOCTYPE or an entity declaration");

            if (rest().starts_with ("<?"))
                return refusal ("a processing instruction");

            if (rest().starts_with ("</"))
            {
                --depth;
                position += 2;
                return {};
            }

            return startTag();
        }

        /** Past the end marker, or to the end of the text: the parser takes an unterminated comment
            or CDATA section as the end of its data, which is harmless. */
        juce::String skipPast (std::string_view endMarker, size_t from)
        {
            const auto end = text.find (endMarker, position + from);
            position = end == std::string_view::npos ? text.size() : end + endMarker.size();
            return {};
        }

        static bool isNameChar (char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':'
                || c == '.';
        }

        static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        void skip (bool (*what) (char))
        {
            while (position < text.size() && what (text[position]))
                ++position;
        }

        /** An element's start tag: its name, then attributes, to "/>" or ">". */
        juce::String startTag()
        {
            ++position;
            skip (isSpace);
            const auto nameStart = position;
            skip (isNameChar);

            if (position == nameStart)
                return refusal ("a tag without a name");

            for (;;)
            {
                skip (isSpace);

                if (position >= text.size() || rest() == "/")
                    return {};   // cut short: the parser says so

                if (rest().starts_with ("/>"))
                {
                    position += 2;
                    return {};
                }

                if (text[position] == '>')
                {
                    ++position;
                    return ++depth > SafeXmlText::maxDepth
                        ? "holds elements nested deeper than " + juce::String (SafeXmlText::maxDepth) + " levels"
                        : juce::String();
                }

                if (const auto problem = attribute(); problem.isNotEmpty())
                    return problem;
            }
        }

        /** name = "value" or name = 'value'. */
        juce::String attribute()
        {
            const auto nameStart = position;
            skip (isNameChar);
            skip (isSpace);

            if (position >= text.size())
                return {};   // cut short: the parser says so

            if (position == nameStart || text[position] != '=')
                return refusal ("a tag that is not name=\"value\" pairs");

            ++position;
            skip (isSpace);

            if (position >= text.size())
                return {};

            const auto quote = text[position];

            if (quote != '"' && quote != '\'')
                return refusal ("a value without quotes");

            const auto end = text.find (quote, position + 1);
            position = end == std::string_view::npos ? text.size() : end + 1;
            return {};
        }

        const std::string_view text;
        size_t position = 0;
        int depth = 0;
    };
}

namespace SafeXmlText
{
    juce::String problemWith (const char* text, size_t length)
    {
        const auto used = textLength (text, length);

        if (used > maxBytes)
            return "is larger than " + juce::String (maxBytes / 1024) + " KB, far more than KESTREL writes";

        if (! Utf8Text::isValid (text, used))
            return "is not UTF-8 text";

        return MarkupWalk ({ text, used }).problem();
    }

    Parsed parse (const char* text, size_t length)
    {
        if (auto problem = problemWith (text, length); problem.isNotEmpty())
            return { {}, std::move (problem) };

        const auto used = std::string_view (text, textLength (text, length));
        const auto withoutMark = used.starts_with (byteOrderMark) ? used.substr (byteOrderMark.size()) : used;
        const auto string = juce::String::fromUTF8 (withoutMark.data(), (int) withoutMark.size());
        juce::XmlDocument document (string);
        auto xml = document.getDocumentElement();

        if (xml == nullptr)
        {
            const auto error = document.getLastParseError();
            return { {}, "is not XML" + (error.isNotEmpty() ? " (" + error + ")" : juce::String()) };
        }

        // The parser takes text that ends inside its first tag for a whole element.
        if (! string.trimEnd().endsWithChar ('>'))
            return { {}, "holds XML that is cut short" };

        return { std::move (xml), {} };
    }

    Parsed parseStateBlob (const void* data, size_t sizeInBytes)
    {
        // JUCE's copyXmlToBinary: this magic number, the text's length, the text and a zero byte.
        constexpr uint32_t magicXmlNumber = 0x21324356;
        constexpr size_t headerBytes = 8;

        const auto* bytes = static_cast<const unsigned char*> (data);
        const auto word = [bytes] (size_t at)
        { return (uint32_t) bytes[at] | (uint32_t) bytes[at + 1] << 8 | (uint32_t) bytes[at + 2] << 16 | (uint32_t) bytes[at + 3] << 24; };

        if (data == nullptr || sizeInBytes <= headerBytes || word (0) != magicXmlNumber)
            return { {}, "is no plug-in state" };

        // As JUCE reads it: a signed length, the text cut at the blob's end.
        const auto declared = (int32_t) word (4);

        if (declared <= 0)
            return { {}, "holds no text" };

        return parse (reinterpret_cast<const char*> (bytes) + headerBytes, std::min (sizeInBytes - headerBytes, (size_t) declared));
    }
}
