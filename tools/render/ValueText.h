#pragma once

#include <juce_core/juce_core.h>

#include <sstream>

namespace Renderer
{
    /** A parameter value as the tool prints it: six significant digits, no trailing zeros. */
    inline juce::String valueText (double value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }
}
