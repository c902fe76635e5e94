/*
 * Chooses between two atomically held tempos, the host's and the instance's own, and moves the own
 * one into and out of XML state. Each tempo passes the same range check before it is stored, so a
 * bad value leaves the previous one standing.
 */
#include "TempoSource.h"

#include "text/NumberText.h"

namespace
{
    const juce::Identifier ownTempoAttribute { "ownTempo" };
}

TempoSource::Tempo TempoSource::current() const noexcept
{
    // One load serves both the test and the result, so they cannot disagree if the audio thread
    // stores meanwhile.
    if (const auto host = hostBpm.load(); host > 0.0)
        return { host, true };

    return { ownBpm.load(), false };
}

void TempoSource::readHost (juce::AudioPlayHead* playHead) noexcept
{
    if (playHead == nullptr)
        return;

    if (const auto position = playHead->getPosition())
        if (const auto bpm = position->getBpm(); bpm.hasValue() && isUsable (*bpm))
            hostBpm.store (*bpm);
}

void TempoSource::setOwnBpm (double bpm) noexcept
{
    if (isUsable (bpm))
        ownBpm.store (bpm);
}

void TempoSource::writeTo (juce::XmlElement& state) const
{
    if (const auto bpm = ownBpm.load(); ! juce::exactlyEqual (bpm, defaultBpm))
        state.setAttribute (ownTempoAttribute, bpm);
}

void TempoSource::takeFrom (juce::XmlElement& state)
{
    // Left out, it was 120 BPM; damaged, it is no tempo to take.
    if (! state.hasAttribute (ownTempoAttribute))
        setOwnBpm (defaultBpm);
    else if (const auto bpm = NumberText::finiteNumberFrom (state.getStringAttribute (ownTempoAttribute)))
        setOwnBpm (*bpm);

    state.removeAttribute (ownTempoAttribute);
}
