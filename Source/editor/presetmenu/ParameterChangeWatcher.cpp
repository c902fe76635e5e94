/*
 * Attaches a listener to each ranged parameter of the processor, and compares the present values
 * with a remembered list held in the same order.
 */
#include "ParameterChangeWatcher.h"

ParameterChangeWatcher::ParameterChangeWatcher (juce::AudioProcessor& processor, std::function<void()> onChange)
{
    for (auto* parameter : processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            parameters.push_back (ranged);
            // The attachment brings a change made on another thread to the message thread.
            attachments.push_back (std::make_unique<juce::ParameterAttachment> (*ranged, [onChange] (float) { onChange(); }));
        }
    }

    // Fills the list at once, as haveChanged indexes it by every parameter.
    rememberValues();
}

void ParameterChangeWatcher::rememberValues()
{
    remembered.clear();

    for (auto* parameter : parameters)
        remembered.push_back (parameter->getValue());
}

// A parameter turned back to exactly its remembered value no longer counts.
bool ParameterChangeWatcher::haveChanged() const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getValue() != remembered[i])
            return true;

    return false;
}
