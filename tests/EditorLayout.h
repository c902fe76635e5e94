/*
 * Holds the expected position of the editor's controls as data, so that a test can walk the whole
 * table or ask for one rectangle. parts() builds the table and boundsOf() searches it by ID.
 * Nothing is kept between calls: the table is made afresh each time.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

/** Where the editor's parts lie on its panel at 100 %, by component ID. */
namespace EditorLayout
{
    using Rect = juce::Rectangle<int>;

    inline std::vector<std::pair<juce::String, Rect>> parts()
    {
        // A caption is centred on its control, so the two have to move together: INPUT_LEVEL's
        // slider has its middle at 47 + 24 / 2 = 59 and its caption at 36 + 46 / 2 = 59. The knobs
        // have an empty value rectangle, because their reading stands in the caption.
        return {
            { "presetName", { 68, 26, 222, 22 } },
            { "previousPreset", { 40, 26, 22, 22 } },
            { "nextPreset", { 286, 26, 22, 22 } },
            { "oversampling", { 40, 59, 74, 22 } },
            { "cpu", { 120, 59, 62, 22 } },
            { "zoom", { 188, 59, 90, 22 } },
            { "boost", { 51, 87, 52, 27 } },
            { "dots", { 346 - 8, 18, 312 + 8, 72 } },   // the odd rows start 8 pixels left of the 312 x 72 display

            // Each parameter's slider, caption and value label.
            { "INPUT_LEVEL", { 47, 119, 24, 166 } },
            { "INPUT_LEVEL.caption", { 36, 286, 46, 16 } },
            { "INPUT_LEVEL.value", { 36, 302, 46, 15 } },
            { "DRY_LEVEL", { 101, 119, 24, 166 } },
            { "DRY_LEVEL.caption", { 90, 286, 46, 16 } },
            { "DRY_LEVEL.value", { 90, 302, 46, 15 } },
            { "WET_LEVEL", { 155, 119, 24, 166 } },
            { "WET_LEVEL.caption", { 144, 286, 46, 16 } },
            { "WET_LEVEL.value", { 144, 302, 46, 15 } },
            { "RPIN6", { 258, 108, 112, 112 } },
            { "RPIN6.caption", { 238, 215, 152, 16 } },
            { "RPIN6.value", {} },
            { "FEEDBACK_HPF", { 228, 239, 62, 62 } },
            { "FEEDBACK_HPF.caption", { 218, 302, 82, 16 } },
            { "FEEDBACK_HPF.value", {} },
            { "FEEDBACK", { 479, 108, 112, 112 } },
            { "FEEDBACK.caption", { 459, 215, 152, 16 } },
            { "FEEDBACK.value", {} },
            { "C3", { 339, 239, 62, 62 } },
            { "C3.caption", { 329, 302, 82, 16 } },
            { "C3.value", {} },
            { "C6", { 449, 239, 62, 62 } },
            { "C6.caption", { 439, 302, 82, 16 } },
            { "C6.value", {} },
            { "BRIGHTNESS", { 560, 239, 62, 62 } },
            { "BRIGHTNESS.caption", { 550, 302, 82, 16 } },
            { "BRIGHTNESS.value", {} },
        };
    }

    // Compares the whole ID, capitals included, and returns a copy, since the table is gone once
    // the call ends.
    inline Rect boundsOf (const juce::String& id)
    {
        for (const auto& [partID, bounds] : parts())
            if (partID == id)
                return bounds;

        jassertfalse;
        // An empty rectangle is also the true entry of a knob's value label, so the result alone
        // does not tell a caller that the ID was unknown.
        return {};
    }
}
