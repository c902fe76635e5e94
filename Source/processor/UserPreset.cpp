/*
 * Walks the processor's parameters and looks each one up in the preset, so a stored ID the
 * processor lacks is ignored.
 */
#include "UserPreset.h"

#include "Parameters.h"

void UserPreset::apply (juce::AudioProcessor& processor, bool keepLevels) const
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || (keepLevels && ParameterIDs::isLevel (ranged->getParameterID())))
            continue;

        const auto& range = ranged->getNormalisableRange();
        const auto found = values.find (ranged->getParameterID());
        // Both branches yield 0 to 1: the default already is, and a stored 150 in a 0 to 100 range
        // clamps to 100, giving 1.
        const auto target = found == values.end()
            ? ranged->getDefaultValue()
            : ranged->convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, found->second));

        ranged->beginChangeGesture();
        ranged->setValueNotifyingHost (target);
        ranged->endChangeGesture();
    }
}
