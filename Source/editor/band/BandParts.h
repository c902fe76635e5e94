#pragma once

#include "processor/Parameters.h"

#include <array>
#include <optional>
#include <string_view>

/** The kinds of part the band shows. */
enum class BandPartKind
{
    choiceBox,         // a choice parameter's texts in a box
    toggleSwitch,      // a switch parameter that each click turns on or off
    momentarySwitch,   // a switch parameter that is on while held, or latched (MomentarySwitch)
    knob,              // a number parameter on a small knob, read out in its caption
    tapSwitch,         // tap tempo; it only shows the TAP parameter, it does not set it (TapButton)
    tempoReadout       // the tempo in use, no parameter's (TempoReadout)
};

/** One part of the band: the ID of the parameter it shows, or for a part that is no parameter's its
    component ID; its kind; and the group whose label it stands under. */
struct BandPart
{
    const char* id;
    BandPartKind kind;
    const char* group;
};

/** The band's parts in the order they show, left to right, a group's parts one after another. A
    parameter's caption, tooltip, choices and readout are its row's in the parameter table; the
    band's height follows from how many rows the groups fill (BandLayout). */
inline constexpr std::array bandParts {
    BandPart { ParameterIDs::delaySync, BandPartKind::choiceBox, "Time" },
    BandPart { "tap", BandPartKind::tapSwitch, "Time" },
    BandPart { "tempoReadout", BandPartKind::tempoReadout, "Time" },
    BandPart { ParameterIDs::glide, BandPartKind::knob, "Time" },
    BandPart { ParameterIDs::modShape, BandPartKind::choiceBox, "Modulation" },
    BandPart { ParameterIDs::modRate, BandPartKind::knob, "Modulation" },
    BandPart { ParameterIDs::modDepth, BandPartKind::knob, "Modulation" },
    BandPart { ParameterIDs::modSpread, BandPartKind::knob, "Modulation" },
    BandPart { ParameterIDs::stereoMode, BandPartKind::choiceBox, "Stage" },
    BandPart { ParameterIDs::trails, BandPartKind::toggleSwitch, "Stage" },
    BandPart { ParameterIDs::duck, BandPartKind::knob, "Stage" },
    BandPart { ParameterIDs::feedbackLpf, BandPartKind::knob, "Repeats" },
    BandPart { ParameterIDs::hold, BandPartKind::momentarySwitch, "Repeats" },
};

namespace BandParts
{
    /** The kind of parameter that a kind of part shows; nothing for the parts that are no parameter's. */
    constexpr std::optional<ParameterKind> parameterKindOf (BandPartKind kind)
    {
        switch (kind)
        {
            case BandPartKind::choiceBox: return ParameterKind::choice;
            case BandPartKind::toggleSwitch:
            case BandPartKind::momentarySwitch: return ParameterKind::toggle;
            case BandPartKind::knob: return ParameterKind::number;
            case BandPartKind::tapSwitch:
            case BandPartKind::tempoReadout: break;
        }

        return {};
    }

    /** The row of a part's parameter; a part of a parameter's kind whose ID is not in the table, or
        whose parameter is of another kind, stops the compiler (ParameterIndex::find). */
    constexpr const ParameterRow& rowOf (const BandPart& part)
    {
        const auto& row = parameterTable[ParameterIndex::find (part.id)];

        if (row.kind != parameterKindOf (part.kind))
            throw "the part's kind does not show its parameter's kind";

        return row;
    }

    /** Whether the parts of each group stand together, so that no group is split. */
    constexpr bool groupsStandTogether()
    {
        for (size_t i = 1; i < bandParts.size(); ++i)
            if (std::string_view (bandParts[i].group) != bandParts[i - 1].group)
                for (size_t j = 0; j + 1 < i; ++j)
                    if (std::string_view (bandParts[j].group) == bandParts[i].group)
                        return false;

        return true;
    }

    constexpr bool partsAreSound()
    {
        for (const auto& part : bandParts)
            if (parameterKindOf (part.kind).has_value())
                rowOf (part);

        return groupsStandTogether();
    }

    static_assert (partsAreSound());
}
