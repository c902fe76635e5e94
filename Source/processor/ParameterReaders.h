#pragma once

#include "BlockParameters.h"
#include "ParameterModulation.h"
#include "ParameterReader.h"
#include "Parameters.h"

#include <array>

/** The audio thread's readers of every parameter of the table, each looked up once, so that a
    block reads a parameter with one atomic load and never searches for it, moved by a host's
    modulation where there is one. */
class ParameterReaders
{
public:
    ParameterReaders (juce::AudioProcessorValueTreeState& parameters, const ParameterModulation& modulationToApply)
        : modulation (modulationToApply)
    {
        for (size_t i = 0; i < parameterTable.size(); ++i)
            readers[i].attach (parameters.getRawParameterValue (parameterTable[i].id));
    }

    /** Audio thread: the value the audio uses, in the parameter's own units (see ParameterReader). */
    float load (ParameterIndex parameter) noexcept { return modulation.apply (parameter.value, readers[parameter.value].load()); }

    /** Audio thread: every parameter once, for a block. */
    BlockParameters readAll() noexcept
    {
        BlockParameters block;
        for (size_t i = 0; i < readers.size(); ++i)
            block.values[i] = modulation.apply (i, readers[i].load());
        return block;
    }

    /** From any thread, as load, without taking note of the value; a value that is no number reads
        as the parameter's default. */
    float peek (ParameterIndex parameter) const noexcept
    {
        const auto index = parameter.value;
        return modulation.apply (index, readers[index].peek (parameterTable[index].defaultValue));
    }

private:
    const ParameterModulation& modulation;
    std::array<ParameterReader, parameterTable.size()> readers;
};
