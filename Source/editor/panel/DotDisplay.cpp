#include "DotDisplay.h"

#include "editor/look/EditorColours.h"
#include "editorstate/OutputDisplay.h"

namespace
{
    constexpr float dotSize = 8.0f;
    constexpr float pitch = 16.0f;
    constexpr float oddRowShift = 8.0f;

    // The newest column of the even rows is hidden, so a new level there shows one shift later.
    bool isHidden (int row, int column)
    {
        return column == DotDisplay::numColumns - 1 && (row % 2) == 0;
    }
}

DotDisplay::DotDisplay (Source sourceToUse) : source (std::move (sourceToUse))
{
    setComponentID ("dots");
    setInterceptsMouseClicks (false, false);
    rows.fill (OutputDisplay::rowFor (0.0f));
}

bool DotDisplay::showNewest()
{
    float value = 0.0f;
    if (! source (value))
        return false;

    // Only the newest value of this tick becomes a column.
    while (source (value))
        continue;

    const auto shownBefore = shownRows();
    std::move (rows.begin() + 1, rows.end(), rows.begin());
    rows.back() = OutputDisplay::rowFor (value);

    if (shownRows() == shownBefore)
        return false;

    repaint();
    return true;
}

std::array<int, DotDisplay::numColumns> DotDisplay::shownRows() const noexcept
{
    auto shown = rows;
    for (int column = 0; column < numColumns; ++column)
        if (isHidden (rows[(size_t) column], column))
            shown[(size_t) column] = -1;
    return shown;
}

void DotDisplay::paint (juce::Graphics& g)
{
    // The even rows' dots are centred in what is left of the width after the odd rows' shift.
    const auto width = (float) numColumns * pitch - oddRowShift;
    const auto height = (float) (OutputDisplay::numRows - 1) * pitch + dotSize;
    const auto ox = oddRowShift + ((float) getWidth() - oddRowShift - width) * 0.5f;
    const auto oy = ((float) getHeight() - height) * 0.5f;

    for (int row = 0; row < OutputDisplay::numRows; ++row)
    {
        for (int column = 0; column < numColumns; ++column)
        {
            const auto oddRow = (row % 2) == 1;
            const auto x = ox + pitch * (float) column - (oddRow ? oddRowShift : 0.0f);
            const auto y = oy + pitch * (float) row;

            if (isHidden (row, column))
                g.setColour (EditorColours::panel);
            else
                g.setColour (rows[(size_t) column] == row ? EditorColours::lit : EditorColours::unlit);

            g.fillRect (x, y, dotSize, dotSize);
        }
    }
}
