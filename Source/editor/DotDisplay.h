#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The output level display: twenty columns of five staggered dots, scrolling left, whose lit dot
    shows the level of one moment. Its timer takes the newest display value from the processor's
    stream every millisecond. The odd rows start 8 pixels left of the others, inside its bounds. */
class DotDisplay : public juce::Component,
                   private juce::Timer
{
public:
    /** Takes the oldest display value of the stream; false when there is none. */
    using Source = std::function<bool (float&)>;

    static constexpr int numColumns = 20;

    explicit DotDisplay (Source source);

    /** Takes everything the stream holds; its newest value becomes a new column at the right.
        Returns false when there was nothing new. */
    bool showNewest();

    /** The lit row, 0 (top) to 4, of each column, oldest first. */
    const std::array<int, numColumns>& getRows() const noexcept { return rows; }

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override { showNewest(); }

    Source source;
    std::array<int, numColumns> rows;
};
