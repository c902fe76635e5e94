/*
 * Turns a factory preset's index into the two things its LV2 description needs: port values read
 * back from a freshly built processor, and a URI made from the preset's name.
 */
#include "Lv2FactoryPresets.h"

#include "lv2/Lv2Uris.h"
#include "presets/FactoryPresets.h"
#include "processor/PluginProcessor.h"

#include <cctype>

namespace Lv2FactoryPresets
{
    PortValues portValues (int index)
    {
        PT2399EffectDSMProcessor processor;
        FactoryPresets::apply (processor, index);

        PortValues values {};

        for (size_t i = 0; i < values.size(); ++i)
            values[i] = processor.parameters.getRawParameterValue (parameterTable[i].id)->load();

        return values;
    }

    std::string uri (int index)
    {
        std::string slug;

        for (const auto c : FactoryPresets::getName (index).toStdString())
        {
            // The casts keep the character functions defined for bytes of UTF-8 text, which are
            // negative where char is signed.
            if (std::isalnum ((unsigned char) c))
                slug += (char) std::tolower ((unsigned char) c);
            else if (! slug.empty() && slug.back() != '-')
                slug += '-';
        }

        return std::string (Lv2Uris::plugin) + "#preset-" + slug;
    }
}
