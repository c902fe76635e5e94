#pragma once

#include "processor/PluginProcessor.h"

#include <iosfwd>

namespace Renderer
{
    /** Prints one line per parameter, in parameter order: ID, name, range and default in the
        parameter's own units (the values --set takes), and the default as the plug-in shows it;
        under a choice, its texts in the order of their indices. */
    void printParameterTable (PT2399EffectDSMProcessor& processor, std::ostream& out);
}
