// setStateInformation with arbitrary bytes: a blob that is not a KESTREL state changes nothing,
// one that is leaves every parameter finite and in range, and the processor runs on.

#include "FuzzSupport.h"
#include "TestHelpers.h"

#include <cmath>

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

    Fixture& fixture()
    {
        startJuceOnce();
        static Fixture f;
        return f;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = fixture();
    f.processor.setStateInformation (f.baseline.getData(), (int) f.baseline.getSize());
    const auto before = f.values();

    f.processor.setStateInformation (data, (int) size);

    const auto isState = PT2399EffectDSMProcessor::readState (data, (int) size).xml != nullptr;

    if (! isState)
        KESTREL_FUZZ_CHECK (f.values() == before, "a blob that is no state changed a parameter");

    for (const auto& row : parameterTable)
    {
        const auto* id = row.id;
        const auto value = f.processor.parameters.getRawParameterValue (id)->load();
        const auto& range = f.processor.parameters.getParameter (id)->getNormalisableRange();
        KESTREL_FUZZ_CHECK (value >= range.start && value <= range.end, "%s = %g", id, (double) value);
    }

    juce::MidiBuffer midi;
    f.buffer.clear();
    f.processor.processBlock (f.buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < f.buffer.getNumSamples(); ++i)
            KESTREL_FUZZ_CHECK (std::isfinite (f.buffer.getSample (c, i)), "output sample %d", i);

    return 0;
}
