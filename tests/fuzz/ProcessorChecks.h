#pragma once

#include "FuzzSupport.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <span>

/** What a state, whatever it held, leaves: every parameter within its range, NaN included. */
inline void checkParametersInRange (PT2399EffectDSMProcessor& processor)
{
    for (const auto& row : parameterTable)
    {
        const auto* id = row.id;
        const auto value = processor.parameters.getRawParameterValue (id)->load();
        const auto& range = processor.parameters.getParameter (id)->getNormalisableRange();
        KESTREL_FUZZ_CHECK (value >= range.start && value <= range.end, "%s = %g", id, (double) value);
    }
}

/** The processor runs on: every sample of a channel's output finite. */
inline void checkFiniteOutput (std::span<const float> channel)
{
    for (size_t i = 0; i < channel.size(); ++i)
        KESTREL_FUZZ_CHECK (std::isfinite (channel[i]), "output sample %zu", i);
}
