#pragma once

#include "processor/Parameters.h"

#include <array>
#include <string>

/** The factory presets as LV2 presets, for the host's own preset menu. Each sets every parameter's
    port to the value that choosing the preset in KESTREL's own menu leaves the parameter at: the
    preset's values and the others' defaults, each through the parameter's travel. */
namespace Lv2FactoryPresets
{
    using PortValues = std::array<float, parameterTable.size()>;

    /** The parameters of a fresh processor after choosing the factory preset at this index, in the
        table's order. */
    PortValues portValues (int index);

    /** The preset's URI: the plug-in's, then "#preset-" and the preset's name in lower case, each
        run of characters other than letters and digits a dash. */
    std::string uri (int index);
}
