/*
 * Queues timed settings by sample and hands them out one by one. applyNextChange() does not check
 * for an empty queue, so call it only after nextChangeTime() has reported a change.
 */
#include "RenderAutomation.h"

#include <algorithm>
#include <limits>

namespace Renderer
{
    RenderAutomation::RenderAutomation (const std::vector<TimedSetting>& settings, double sampleRate, Apply applyToUse)
        : apply (std::move (applyToUse))
    {
        for (const auto& timed : settings)
            due.push_back ({ timed.sampleAt (sampleRate), timed.setting });

        std::stable_sort (due.begin(), due.end(), [] (const Due& a, const Due& b) { return a.sample < b.sample; });
    }

    int RenderAutomation::nextChangeTime() const noexcept
    {
        constexpr auto never = std::numeric_limits<int>::max();

        if (next == due.size())
            return never;

        // In a block starting at 1024, a setting due at 1500 gives 476. The limit is applied in 64
        // bits, before the cast could overflow.
        return (int) std::min<juce::int64> (due[next].sample - start, never);
    }

    void RenderAutomation::applyNextChange()
    {
        apply (due[next++].setting);
    }
}
