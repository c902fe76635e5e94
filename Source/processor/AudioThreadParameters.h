#pragma once

#include "Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The parameters as a host sets them from its audio thread: with atomic stores alone, the
    parameter's own value and the plain value the audio reads, so that the change takes effect
    from the next sample processed. Telling the parameters' listeners (the editor, a format's link
    back to its host) takes locks, so the message thread does it afterwards, on its own timer. */
class AudioThreadParameters : private juce::Timer
{
public:
    explicit AudioThreadParameters (juce::AudioProcessorValueTreeState& parameters);
    ~AudioThreadParameters() override;

    /** Audio thread: sets a parameter to a host's value in its own units, clamped to the range and
        through the parameter's travel as kestrel-render's --set does, so that the audio reads the
        same bits. Returns the plain value the audio now reads. Allocates nothing and takes no lock. */
    float set (size_t tableIndex, float value) noexcept;

    /** The plain value the audio reads; from any thread. */
    float plainValue (size_t tableIndex) const noexcept { return plainValues[tableIndex]->load(); }

    juce::RangedAudioParameter& parameter (size_t tableIndex) const noexcept { return *parameters[tableIndex]; }

    /** Message thread: tells the listeners of each parameter set since the last call. */
    void announceChanges();

    /** True while announceChanges tells the listeners: such a change came from the host. */
    bool isAnnouncing() const noexcept { return announcing; }

private:
    void timerCallback() override { announceChanges(); }

    std::array<juce::RangedAudioParameter*, parameterTable.size()> parameters {};
    std::array<std::atomic<float>*, parameterTable.size()> plainValues {};
    std::array<std::atomic<bool>, parameterTable.size()> unannounced {};
    bool announcing = false;
};
