// setStateInformation with arbitrary bytes: a blob that is not a KESTREL state changes nothing,
// one that is leaves every parameter finite and in range, and the processor runs on.

#include "ProcessorChecks.h"
#include "TestHelpers.h"

namespace
{
    struct Fixture
    {
        PT2399EffectDSMProcessor processor;
        juce::MemoryBlock baseline;
        juce::AudioBuffer<float> buffer { 2, 64 };

        Fixture()
        {
            processor.prepareToPlay (48000.0, buffer.getNumSamples());

            // Away from the defaults, so that a blob that resets anything shows.
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (0.3f);

            processor.getStateInformation (baseline);
        }

        std::vector<float> values() { return TestHelpers::allValues (processor); }
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = fixtureWithJuce<Fixture>();
    f.processor.setStateInformation (f.baseline.getData(), (int) f.baseline.getSize());
    const auto before = f.values();

    f.processor.setStateInformation (data, (int) size);

    const auto isState = PT2399EffectDSMProcessor::readState (data, size).xml != nullptr;

    if (! isState)
        KESTREL_FUZZ_CHECK (f.values() == before, "a blob that is no state changed a parameter");

    checkParametersInRange (f.processor);

    juce::MidiBuffer midi;
    f.buffer.clear();
    f.processor.processBlock (f.buffer, midi);

    for (int c = 0; c < f.buffer.getNumChannels(); ++c)
        checkFiniteOutput ({ f.buffer.getReadPointer (c), (size_t) f.buffer.getNumSamples() });

    return 0;
}
