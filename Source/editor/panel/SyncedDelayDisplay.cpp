/*
 * Keeps the delay control overridden with a value worked out from the tempo while the sync choice
 * names a note. The timer and the parameter listener both lead to update(), which compares the new
 * readout with the last one shown and calls the control only on a difference. An empty
 * shownReadout also records that no override is on.
 */
#include "SyncedDelayDisplay.h"

namespace
{
    // Soon enough for a tempo change or automation of the sync choice to show.
    constexpr int intervalMs = 50;
}

SyncedDelayDisplay::SyncedDelayDisplay (PT2399EffectDSMProcessor& processorToUse, ParameterControl& control)
    : processor (processorToUse), delayControl (control)
{
    processor.parameters.addParameterListener (ParameterIDs::delaySync, this);
    update();
    startTimer (intervalMs);
}

SyncedDelayDisplay::~SyncedDelayDisplay()
{
    processor.parameters.removeParameterListener (ParameterIDs::delaySync, this);
}

void SyncedDelayDisplay::parameterChanged (const juce::String&, float)
{
    // Parameter changes can arrive on other threads, where components must not be touched.
    if (juce::MessageManager::existsAndIsCurrentThread())
        update();
}

juce::String SyncedDelayDisplay::readoutText (const TempoSync::NoteValue& note, const TempoSync::Delay& delay)
{
    juce::String text (note.name);

    if (delay.halvings != 0)
    {
        // The sign picks ÷ or × and the size the power of two: 2 halvings give 1 << 2 = 4, so
        // "÷4", and -1 gives "×2".
        const auto factor = juce::String (1 << std::abs (delay.halvings));
        text << (delay.halvings > 0 ? juce::String (juce::CharPointer_UTF8 (" \xc3\xb7"))
                                    : juce::String (juce::CharPointer_UTF8 (" \xc3\x97")))
             << factor;
    }

    return text + " = " + juce::String (juce::roundToInt (delay.seconds * 1000.0)) + " ms";
}

void SyncedDelayDisplay::update()
{
    const auto sync = (int) processor.parameters.getRawParameterValue (ParameterIDs::delaySync)->load();
    const auto* note = TempoSync::noteFor (sync);

    if (note == nullptr)
    {
        if (shownReadout.isNotEmpty())
            delayControl.endOverride();

        shownReadout = {};
        return;
    }

    const auto bpm = processor.tempo.current().bpm;
    const auto readout = readoutText (*note, TempoSync::delayFor (*note, bpm));

    // A tempo change too small to alter the whole milliseconds leaves the knob where it stands.
    if (readout != shownReadout)
    {
        delayControl.showOverride (TempoSync::rpin6For (*note, bpm), readout);
        shownReadout = readout;
    }
}
