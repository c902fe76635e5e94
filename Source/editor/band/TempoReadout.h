#pragma once

#include "tempo/TempoSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The tempo that the synced delay follows, and where it comes from: "120.0 BPM" over the caption
    "Tempo (own)" or "Tempo (host)". Its timer keeps it current; its parts' component IDs are
    "tempo" and "tempo.caption", its own "tempoReadout". */
class TempoReadout : public juce::Component,
                     private juce::Timer
{
public:
    explicit TempoReadout (const TempoSource&);

    /** Shows the tempo as it is now. */
    void showTempo();

    /** The value's text and the caption's, for a tempo. */
    static juce::String valueText (const TempoSource::Tempo&);
    static juce::String captionText (const TempoSource::Tempo&);

    void resized() override;

private:
    void timerCallback() override { showTempo(); }

    const TempoSource& source;
    juce::Label value, caption;
};
