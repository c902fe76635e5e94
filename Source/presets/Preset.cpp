/*
 * Walks the processor's parameters rather than the preset's values, so that a parameter the preset
 * leaves out is set as well.
 */
#include "Preset.h"

#include "processor/Parameters.h"

void Preset::apply (juce::AudioProcessor& processor, Gestures gestures, Levels levels) const
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || (levels == Levels::keep && ParameterIDs::isLevel (ranged->getParameterID())))
            continue;

        const auto target = ParameterDocument::normalisedValueFor (*ranged, values);

        if (gestures == Gestures::each)
            ranged->beginChangeGesture();

        // The target is already normalised, as this call expects; the gesture, when asked for,
        // must enclose it.
        ranged->setValueNotifyingHost (target);

        if (gestures == Gestures::each)
            ranged->endChangeGesture();
    }
}
