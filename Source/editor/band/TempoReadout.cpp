/*
 * Polls a tempo source ten times a second and writes its reading into two labels. The constructor
 * fills them before it starts the timer, so they do not begin blank. The source is held by
 * reference and has to outlive the readout.
 */
#include "TempoReadout.h"

#include "editor/look/PanelStyle.h"

namespace
{
    // A host's tempo changes with its transport; a tenth of a second is soon enough to show it.
    constexpr int intervalMs = 100;
    constexpr int captionHeight = 16;
}

TempoReadout::TempoReadout (const TempoSource& sourceToShow) : source (sourceToShow)
{
    setComponentID ("tempoReadout");
    value.setComponentID ("tempo");
    caption.setComponentID ("tempo.caption");

    for (auto* label : { &value, &caption })
    {
        PanelStyle::styleCaption (*label);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    showTempo();
    startTimer (intervalMs);
}

juce::String TempoReadout::valueText (const TempoSource::Tempo& tempo)
{
    return juce::String (tempo.bpm, 1) + " BPM";
}

juce::String TempoReadout::captionText (const TempoSource::Tempo& tempo)
{
    return tempo.fromHost ? "Tempo (host)" : "Tempo (own)";
}

void TempoReadout::showTempo()
{
    // One reading serves both labels, so that the number and its origin belong together.
    const auto tempo = source.current();
    value.setText (valueText (tempo), juce::dontSendNotification);
    caption.setText (captionText (tempo), juce::dontSendNotification);
}

void TempoReadout::resized()
{
    // The caption takes its 16 pixels first: at a height of 40 the value gets 24.
    auto area = getLocalBounds();
    caption.setBounds (area.removeFromBottom (captionHeight));
    value.setBounds (area);
}
