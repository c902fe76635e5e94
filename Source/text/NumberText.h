#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Numbers in text as people and hosts write them, read alike in every locale: what states, preset
    files, parameter texts, the tempo and the command lines share. */
namespace NumberText
{
    /** The number a text starts with, after spaces ("400 ms" is 400, "1e3" 1000); text that starts
        with none reads as 0, and so does "nan". */
    double leadingNumberFrom (const juce::String& text);

    /** The whole text as a finite number, or nothing: "12abc", "nan", "inf" and "" are not numbers. */
    std::optional<double> finiteNumberFrom (const juce::String& text);
}
