#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Hears the host's side of every parameter change: gestures and values, as "begin Feedback",
    "set Feedback" and "end Feedback". */
struct HostRecorder : juce::AudioProcessorListener
{
    std::vector<juce::String> events;

    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float) override
    {
        events.push_back ("set " + p->getParameters()[index]->getName (100));
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        events.push_back ("begin " + p->getParameters()[index]->getName (100));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
    {
        events.push_back ("end " + p->getParameters()[index]->getName (100));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
