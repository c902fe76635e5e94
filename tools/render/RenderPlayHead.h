#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Renderer
{
    /** What a host's transport would report during a render at a fixed tempo: playing, at that tempo. */
    class RenderPlayHead : public juce::AudioPlayHead
    {
    public:
        explicit RenderPlayHead (double bpmToReport) : bpm (bpmToReport) {}

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo position;
            position.setBpm (bpm);
            position.setIsPlaying (true);
            return position;
        }

    private:
        const double bpm;
    };
}
