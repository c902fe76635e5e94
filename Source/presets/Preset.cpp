#include "Preset.h"

#include "processor/Parameters.h"

void Preset::apply (juce::AudioProcessor& processor, Gestures gestures, Levels levels) const
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || (levels == Levels::keep && ParameterIDs::isLevel (ranged->getParameterID())))
            continue;

        const auto& range = ranged->getNormalisableRange();
        const auto found = values.find (ranged->getParameterID());
        const auto target = found == values.end()
            ? ranged->getDefaultValue()
            : ranged->convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, found->second));

        if (gestures == Gestures::each)
            ranged->beginChangeGesture();

        ranged->setValueNotifyingHost (target);

        if (gestures == Gestures::each)
            ranged->endChangeGesture();
    }
}
