/*
 * Turns the compile-time plan into rectangles in the band's own coordinates, for the parts, their
 * captions and the group labels, each looked up by its index in bandParts or plan.groups.
 */
#include "BandLayout.h"

namespace BandLayout
{
    namespace
    {
        // The groups' ends rise, so the first end above the index marks the part's group: part 4
        // is not below Time's end of 4, but is below Modulation's 8.
        int rowTopOf (size_t part)
        {
            for (const auto& group : plan.groups)
                if (part < group.end)
                    return firstRowTop + group.row * rowPitch;

            jassertfalse;
            return firstRowTop;
        }
    }

    juce::Rectangle<int> partBounds (size_t part)
    {
        const auto kind = bandParts[part].kind;
        const auto size = sizeOf (kind);
        const auto top = rowTopOf (part);
        const auto middle = top + middleLine;
        // A knob, 46 wide in a slot of 84, starts 19 in; in the first row its middle is 26 + 39 =
        // 65 and its top 42.
        const juce::Rectangle<int> bounds (plan.slotX[part] + (slotWidthOf (kind) - size.x) / 2, middle - size.y / 2, size.x, size.y);

        // The tempo readout holds its own caption: it reaches down over the captions' line, the
        // value centred on the middle line above it.
        if (kind == BandPartKind::tempoReadout)
        {
            // In the first row the caption line is at 89 and the middle at 65, so the top is 130 -
            // 89 = 41, as far above the middle as the caption line is below it; the bottom is 105.
            const auto captionLine = top + captionTop;
            return bounds.withTop (2 * middle - captionLine).withBottom (captionLine + captionHeight);
        }

        return bounds;
    }

    juce::Rectangle<int> captionBounds (size_t part)
    {
        return { plan.slotX[part], rowTopOf (part) + captionTop, slotWidthOf (bandParts[part].kind), captionHeight };
    }

    juce::Rectangle<int> labelBounds (size_t group)
    {
        const auto& g = plan.groups[group];
        return { g.x, firstRowTop + g.row * rowPitch, g.width, labelHeight };
    }
}
