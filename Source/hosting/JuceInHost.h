#pragma once

#include "PluginMessageThread.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <memory>

/** JUCE inside a host that knows nothing of it, for as long as one lives: set up, and its message
    loop served (PluginMessageThread). A format's instance holds one before everything else, so that
    it goes last. */
class JuceInHost
{
public:
    /** The processor, made as the given format's wrapper would make it. */
    static std::unique_ptr<PT2399EffectDSMProcessor> makeProcessor (juce::AudioProcessor::WrapperType format)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (format);
        auto processor = std::make_unique<PT2399EffectDSMProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    /** Deletes what an instance holds between two of the message loop's deliveries, whatever thread
        the host deletes the instance on: none of its callbacks runs after this begins. */
    template <typename Object> void release (std::unique_ptr<Object>& object)
    {
        const PluginMessageThread::Pause pause;
        object.reset();
    }

private:
    const juce::ScopedJuceInitialiser_GUI initialiser;
    const juce::SharedResourcePointer<PluginMessageThread> messageThread;
};
