#pragma once

#include "RenderOptions.h"

#include "processor/PluginProcessor.h"

#include <iosfwd>

namespace Renderer
{
    /** Applies presets, parameter values and state files in order. A value the parameter cannot
        take is clamped or snapped as the parameter does, with a warning naming the value used.
        Throws a RenderError for a state or preset file that cannot be read or is not KESTREL's. */
    void applySettings (PT2399EffectDSMProcessor& processor, const std::vector<Setting>& settings, std::ostream& warnings);

    /** Sets one parameter as applySettings does, warning alike. */
    void applyParameter (PT2399EffectDSMProcessor& processor, const ParameterSetting& setting, std::ostream& warnings);
}
