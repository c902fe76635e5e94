#pragma once

#include <atomic>

/** The processing load in percent of the time a block may take, smoothed over blocks: the audio
    thread folds in each block's time, the editor reads the figure. */
class LoadMeter
{
public:
    /** Audio thread: moves the figure a tenth of the way toward this block's load. Without a
        known block duration there is nothing to compare with, and the figure stays. */
    void addBlock (double elapsedSeconds, double blockSeconds) noexcept;

    /** The smoothed load in percent; from any thread. */
    float load() const noexcept { return smoothed.load (std::memory_order_relaxed); }

private:
    std::atomic<float> smoothed { 0.0f };
};
