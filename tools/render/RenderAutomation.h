#pragma once

#include "RenderOptions.h"

#include <functional>
#include <vector>

namespace Renderer
{
    /** --at's settings, each due at its sample of the render: what BlockPieces asks of a block's
        timed changes, block after block. Settings due at the same sample apply in command-line order. */
    class RenderAutomation
    {
    public:
        using Apply = std::function<void (const ParameterSetting&)>;

        RenderAutomation (const std::vector<TimedSetting>& settings, double sampleRate, Apply apply);

        /** The render has come to the block that starts at this sample. */
        void startBlock (juce::int64 blockStart) noexcept { start = blockStart; }

        /** The next setting's sample within the block; far beyond it when none is left. */
        int nextChangeTime() const noexcept;
        void applyNextChange();

        /** How many settings are still to come. */
        size_t remaining() const noexcept { return due.size() - next; }

    private:
        struct Due
        {
            juce::int64 sample;
            ParameterSetting setting;
        };

        std::vector<Due> due;
        size_t next = 0;
        juce::int64 start = 0;
        Apply apply;
    };
}
