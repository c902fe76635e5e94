#pragma once

#include "RestingTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The output level display: twenty columns of five staggered dots, scrolling left, whose lit dot
    shows the level of one moment. Its timer takes the newest display value from the processor's
    stream every millisecond, and rests while nothing new changes the picture (RestingTimer). The
    odd rows start 8 pixels left of the others, inside its bounds. */
class DotDisplay : public juce::Component
{
public:
    /** Takes the oldest display value of the stream; false when there is none. */
    using Source = std::function<bool (float&)>;

    static constexpr int numColumns = 20;

    explicit DotDisplay (Source source);

    /** Takes everything the stream holds; its newest value becomes a new column at the right.
        Returns whether that changed the picture, which it then repaints: not when there was nothing
        new, nor when the scroll moved a level only into a column of the same level or into a hidden
        dot. */
    bool showNewest();

    /** The lit row, 0 (top) to 4, of each column, oldest first. */
    const std::array<int, numColumns>& getRows() const noexcept { return rows; }

    void paint (juce::Graphics&) override;

private:
    /** The lit row of each column as painted, or -1 where the lit dot is hidden. */
    std::array<int, numColumns> shownRows() const noexcept;

    Source source;
    std::array<int, numColumns> rows;
    RestingTimer timer { [this] { return showNewest(); } };
};
