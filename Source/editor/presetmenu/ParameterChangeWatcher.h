#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

/** Tells whether any of a processor's parameters has moved from the values it last remembered:
    by hand, by a host's automation, by a state loaded. It hears every change on the message
    thread, as the editor's controls do, and calls back at once. */
class ParameterChangeWatcher
{
public:
    ParameterChangeWatcher (juce::AudioProcessor&, std::function<void()> onChange);

    /** The values now become those changes are measured from. */
    void rememberValues();

    /** True when some parameter differs from the value remembered. */
    bool haveChanged() const;

private:
    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<float> remembered;
    std::vector<std::unique_ptr<juce::ParameterAttachment>> attachments;
};
