#pragma once

#include "BandParts.h"

#include <juce_graphics/juce_graphics.h>

/** Where the band's parts go at 100 %, worked out from their list (bandParts) while compiling.

    The groups stand left to right in the list's order, each its parts side by side in slots under
    the group's label; a group that would reach past the band's margin starts a new row. The first
    row spreads over the band's width, and the groups of later rows stand in its columns, so that
    the groups line up as in a table. A part stands centred in its slot on the row's middle line,
    its caption under it. */
namespace BandLayout
{
    // The band spans the panel's width; the strip at its top (the fold and preset switches) is all
    // that shows while it is folded.
    inline constexpr int width = 678;
    inline constexpr int stripHeight = 22;

    // Twice as far in from the sides as the strip's switches, and a gap that keeps neighbouring
    // groups' labels apart; the first row's two groups fill the width between the margins.
    inline constexpr int margin = 16;
    inline constexpr int groupGap = 16;

    // A row from its top: the group's label, the parts on their middle line, the captions, and a
    // gap before the next row's labels.
    inline constexpr int firstRowTop = stripHeight + 4;
    inline constexpr int labelHeight = 14;
    inline constexpr int middleLine = 39;   // the small knobs' centre, 16 under the row's top
    inline constexpr int captionTop = 63, captionHeight = 16;
    inline constexpr int rowPitch = 88;

    /** The size of a kind of part. */
    constexpr juce::Point<int> sizeOf (BandPartKind kind)
    {
        switch (kind)
        {
            case BandPartKind::choiceBox: return { 74, 22 };   // the panel's oversampling box
            case BandPartKind::toggleSwitch:
            case BandPartKind::momentarySwitch: return { 24, 24 };
            case BandPartKind::knob: return { 46, 46 };
            case BandPartKind::tapSwitch: return { 52, 27 };   // the panel's boost switch
            case BandPartKind::tempoReadout: return { 76, 22 };
        }

        return {};
    }

    /** The width of a kind of part's slot: room for its caption, for a knob the longest its readout
        makes ("Depth (100 cents)"). */
    constexpr int slotWidthOf (BandPartKind kind)
    {
        switch (kind)
        {
            case BandPartKind::choiceBox: return 80;
            case BandPartKind::toggleSwitch:
            case BandPartKind::momentarySwitch: return 52;
            case BandPartKind::knob: return 84;
            case BandPartKind::tapSwitch: return 58;
            case BandPartKind::tempoReadout: return 76;
        }

        return 0;
    }

    /** A group: its label's text, its parts (first up to end in bandParts), and where it stands. */
    struct Group
    {
        const char* title = "";
        size_t first = 0, end = 0;
        int x = 0, width = 0, row = 0;
    };

    constexpr size_t countGroups()
    {
        size_t count = 0;
        for (size_t i = 0; i < bandParts.size(); ++i)
            if (i == 0 || std::string_view (bandParts[i].group) != bandParts[i - 1].group)
                ++count;

        return count;
    }

    inline constexpr size_t numGroups = countGroups();

    /** The groups and the parts' slots, left edges and rows. */
    struct Plan
    {
        std::array<Group, numGroups> groups {};
        std::array<int, bandParts.size()> slotX {};
        int numRows = 0;
    };

    constexpr Plan makePlan()
    {
        Plan plan;

        // The groups, and their widths.
        size_t g = 0;
        for (size_t i = 0; i < bandParts.size(); ++i)
        {
            if (i > 0 && std::string_view (bandParts[i].group) != bandParts[i - 1].group)
                ++g;

            auto& group = plan.groups[g];
            if (group.end == 0)
                group = { bandParts[i].group, i, i };

            group.end = i + 1;
            group.width += slotWidthOf (bandParts[i].kind);
        }

        // Rows: a group goes on the row so far unless it would reach past the margin.
        int x = margin, row = 0;
        for (auto& group : plan.groups)
        {
            if (group.width > width - 2 * margin)
                throw "a group is wider than the band";

            if (x > margin && x + group.width > width - margin)
            {
                ++row;
                x = margin;
            }

            group.x = x;
            group.row = row;
            x += group.width + groupGap;
        }

        plan.numRows = row + 1;

        // The first row's room to spare goes between its groups, so that its last one ends at the
        // margin; the groups of a later row stand in the first row's columns where the rest of
        // their row still fits.
        size_t firstRowGroups = 0;
        while (firstRowGroups < numGroups && plan.groups[firstRowGroups].row == 0)
            ++firstRowGroups;

        const auto spare = width - margin - (plan.groups[firstRowGroups - 1].x + plan.groups[firstRowGroups - 1].width);
        for (size_t k = 1; k < firstRowGroups; ++k)
            plan.groups[k].x += (int) k * spare / (int) (firstRowGroups - 1);

        for (size_t k = firstRowGroups, column = 0; k < numGroups; ++k, ++column)
        {
            const auto startsRow = plan.groups[k].row != plan.groups[k - 1].row;
            if (startsRow)
                column = 0;

            // What this group and the rest of its row need.
            auto rest = plan.groups[k].width;
            for (auto j = k + 1; j < numGroups && plan.groups[j].row == plan.groups[k].row; ++j)
                rest += groupGap + plan.groups[j].width;

            const auto after = startsRow ? margin : plan.groups[k - 1].x + plan.groups[k - 1].width + groupGap;
            const auto under = column < firstRowGroups ? plan.groups[column].x : after;
            plan.groups[k].x = std::min (std::max (after, under), width - margin - rest);
        }

        for (const auto& group : plan.groups)
        {
            auto slotX = group.x;
            for (auto i = group.first; i < group.end; ++i)
            {
                plan.slotX[i] = slotX;
                slotX += slotWidthOf (bandParts[i].kind);
            }
        }

        return plan;
    }

    inline constexpr Plan plan = makePlan();

    /** The band's height open: its strip and its rows. */
    inline constexpr int openHeight = firstRowTop + plan.numRows * rowPitch;

    /** Where a part of the list, a group's label and a part's caption go in the band, by their index. */
    juce::Rectangle<int> partBounds (size_t part);
    juce::Rectangle<int> captionBounds (size_t part);
    juce::Rectangle<int> labelBounds (size_t group);
}
