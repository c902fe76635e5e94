#pragma once

#include "ParameterControl.h"
#include "processor/PluginProcessor.h"
#include "tempo/TempoSync.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The Delay knob while the delay follows the tempo: its caption reads the note value and the time
    it gives ("Delay (1/4 = 600 ms)", with "÷2" or "×2" when the note was halved or doubled to
    fit the chip), and the knob shows that time, dimmed and deaf to drags and typed values. Back on
    "Free" it shows the Delay Time parameter again, which the sync never touches. Its timer follows
    the sync choice and the tempo. */
class SyncedDelayDisplay : private juce::Timer,
                           private juce::AudioProcessorValueTreeState::Listener
{
public:
    SyncedDelayDisplay (PT2399EffectDSMProcessor&, ParameterControl& delayControl);
    ~SyncedDelayDisplay() override;

    /** Shows what the delay follows now. */
    void update();

    /** "1/4 = 600 ms", "1/1 ÷4 = 1000 ms": a note value and the delay it gives, in whole milliseconds. */
    static juce::String readoutText (const TempoSync::NoteValue&, const TempoSync::Delay&);

private:
    void timerCallback() override { update(); }

    /** A choice made in the editor shows at once; one from elsewhere at the next tick. */
    void parameterChanged (const juce::String&, float) override;

    PT2399EffectDSMProcessor& processor;
    ParameterControl& delayControl;
    juce::String shownReadout;   // empty while the knob shows the parameter
};
