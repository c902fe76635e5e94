// The parameters' text-to-value conversions with arbitrary text, as a host passes what a user
// typed: every text gives a position inside the travel, and that position a text again.

#include "FuzzSupport.h"
#include "processor/PluginProcessor.h"
#include "platform/Utf8Text.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    startJuceOnce();
    static PT2399EffectDSMProcessor processor;

    if (size == 0)
        return 0;

    // The first byte picks the parameter, the rest is the text.
    const auto& parameters = processor.getParameters();
    auto* parameter = parameters[data[0] % parameters.size()];
    // Hosts hand over text as JUCE strings, which hold UTF-8; other bytes never get this far.
    const auto* bytes = reinterpret_cast<const char*> (data + 1);
    if (! Utf8Text::isValid (bytes, size - 1))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, (int) size - 1);

    const auto position = parameter->getValueForText (text);
    KESTREL_FUZZ_CHECK (position >= 0.0f && position <= 1.0f, "'%s' gives %g for %s", text.toRawUTF8(), (double) position,
                        parameter->getName (100).toRawUTF8());

    const auto shown = parameter->getText (position, 100);
    KESTREL_FUZZ_CHECK (shown.isNotEmpty(), "no text for %g", (double) position);

    // The plain conversions behind them, which the editor's readouts use too.
    for (const auto value :
         { ParameterText::levelFromText (text), ParameterText::delayFromText (text), ParameterText::unitFromText (text, " Hz") })
        KESTREL_FUZZ_CHECK (! std::isnan (value), "'%s' reads as NaN", text.toRawUTF8());

    return 0;
}
