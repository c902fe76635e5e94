/*
 * Brings a processor to the settings asked for on the command line. applySettings() walks the list
 * and hands each entry to the step for its kind, all of them changing the same processor, so a
 * later entry builds on or overrides what earlier ones left. File problems end the walk with a
 * RenderError, while a parameter value that does not fit only earns a warning.
 */
#include "ProcessorSettings.h"

#include "platform/BoundedFile.h"
#include "presets/FactoryPresets.h"
#include "presets/UserPresetFile.h"
#include "RenderError.h"
#include "ValueText.h"

#include <cmath>
#include <ostream>

namespace Renderer
{
    namespace
    {
        void applyUserPreset (PT2399EffectDSMProcessor& processor, const juce::File& file)
        {
            const auto reading = UserPresetFile::read (file);

            if (! reading.preset)
                throw fileError (file.getFullPathName() + " is not a KESTREL preset: " + reading.problem);

            reading.preset->apply (processor, Preset::Gestures::each, Preset::Levels::take);
        }

        void loadState (PT2399EffectDSMProcessor& processor, const juce::File& file)
        {
            // A state is the parameters' XML in a small wrapper: no larger than the XML may be.
            const auto contents = BoundedFile::read (file, SafeXmlText::maxBytes + 64);

            if (contents.problem.isNotEmpty())
                throw fileError ("cannot read the state file " + file.getFullPathName() + ": it " + contents.problem);

            const auto& blob = contents.bytes;

            // takeState answers with an empty text on success and otherwise with a reason worded
            // to follow "it".
            if (const auto problem = processor.takeState (blob.getData(), blob.getSize()); problem.isNotEmpty())
                throw fileError (file.getFullPathName() + " is not a KESTREL state file: it " + problem);
        }
    }

    // Sets the value by way of the normalised scale, then reads back what the parameter holds, so
    // that a warning names the value in use and not the one asked for. The ID must be one the
    // processor has, because the lookup's result is used unchecked; parseParameterSetting() sees
    // to that by returning the table's own ID.
    void applyParameter (PT2399EffectDSMProcessor& processor, const ParameterSetting& setting, std::ostream& warnings)
    {
        auto& parameter = *processor.parameters.getParameter (setting.id);
        const auto& range = parameter.getNormalisableRange();
        const auto outside = setting.value < range.start || setting.value > range.end;
        const auto clamped = juce::jlimit ((double) range.start, (double) range.end, setting.value);

        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) clamped));

        const auto used = (double) processor.parameters.getRawParameterValue (setting.id)->load();
        const auto warning = juce::String (toolName) + ": warning: " + setting.id + "=" + valueText (setting.value);

        // Steps and round-off are expected; the level curves' off stretch is not, so it is named too.
        const auto tolerance = range.interval * 0.5 + (range.end - range.start) * 1.0e-4;

        // For a range of 0 to 100 in steps of 1 the tolerance is 0.5 + 0.01 = 0.51: asking for
        // 42.4 and getting 42 stays silent, while a difference of 0.6 would be reported.
        if (outside)
            warnings << warning << " is outside " << valueText (range.start) << " to " << valueText (range.end) << "; using "
                     << valueText (used) << "\n";
        else if (std::abs (used - setting.value) > tolerance)
            warnings << warning << " lies between the parameter's settings; using " << valueText (used) << "\n";
    }

    void applySettings (PT2399EffectDSMProcessor& processor, const std::vector<Setting>& settings, std::ostream& warnings)
    {
        for (const auto& setting : settings)
        {
            // The last branch takes whatever is left to be a StateSetting. A new kind of setting
            // needs a branch of its own above it, or std::get throws.
            if (const auto* preset = std::get_if<PresetSetting> (&setting))
                FactoryPresets::apply (processor, preset->index);
            else if (const auto* userPreset = std::get_if<UserPresetSetting> (&setting))
                applyUserPreset (processor, userPreset->file);
            else if (const auto* parameter = std::get_if<ParameterSetting> (&setting))
                applyParameter (processor, *parameter, warnings);
            else
                loadState (processor, std::get<StateSetting> (setting).file);
        }
    }
}
