#pragma once

#include <juce_graphics/juce_graphics.h>

/** The panel's few colours, for the editor and the parts it draws itself. */
namespace EditorColours
{
    inline const juce::Colour panel { 0xffcacaca };
    inline const juce::Colour unlit { 0xffaeaeae };   // unlit dots, the CPU figure, the knobs' range arcs
    inline const juce::Colour lit { 0xff3a3a3a };
}
