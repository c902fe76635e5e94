#pragma once

#include <string>

/** XML that took KESTREL down before its gate: what the tests of every XML entry point hand it. */
namespace HostileXml
{
    /** 90 bytes or so: an entity that refers to itself, which JUCE's parser expands until the stack overflows. */
    inline std::string selfReferringEntity (const std::string& rootTag)
    {
        return "<!DOCTYPE P [<!ENTITY a \"&&a;\">]><" + rootTag + " x=\"&a;\"/>";
    }

    /** Elements nested this deep, inside a root of this tag: the parser recurses once a level. */
    inline std::string nested (const std::string& rootTag, int depth)
    {
        std::string text = "<" + rootTag + ">";
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text + "</" + rootTag + ">";
    }

    /** A plug-in state blob around the text, as JUCE's copyXmlToBinary writes it. */
    inline std::string stateBlob (const std::string& text)
    {
        std::string blob = "VC2!";
        const auto length = (uint32_t) text.size() + 1;
        for (int shift = 0; shift < 32; shift += 8)
            blob += (char) ((length >> shift) & 0xff);
        return blob + text + '\0';
    }
}
