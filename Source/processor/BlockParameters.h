#pragma once

#include "Parameters.h"

#include <array>

/** One block's parameter values, each read once as the audio uses it, by the table's IDs: what
    every stage takes its settings from, so that a new parameter needs no struct filled in by
    position, only the stage that reads it. */
class BlockParameters
{
public:
    float operator[] (ParameterIndex parameter) const noexcept { return values[parameter.value]; }
    bool isOn (ParameterIndex parameter) const noexcept { return values[parameter.value] >= 0.5f; }
    int choice (ParameterIndex parameter) const noexcept { return (int) values[parameter.value]; }

    /** Each parameter's value, in the table's order. */
    std::array<float, parameterTable.size()> values {};
};
