#pragma once

#include "ParameterReader.h"
#include "Parameters.h"

#include <array>

/** The audio thread's readers of every parameter of the table, each looked up once, so that a
    block reads a parameter with one atomic load and never searches for it. */
class ParameterReaders
{
public:
    explicit ParameterReaders (juce::AudioProcessorValueTreeState& parameters)
    {
        for (size_t i = 0; i < parameterTable.size(); ++i)
            readers[i].attach (parameters.getRawParameterValue (parameterTable[i].id));
    }

    /** The parameter's value in its own units (see ParameterReader). */
    float load (ParameterIndex parameter) noexcept { return readers[parameter.value].load(); }

private:
    std::array<ParameterReader, parameterTable.size()> readers;
};
