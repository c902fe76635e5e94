/*
 * Paints a title and a one-pixel rule at half the height, from the title's measured end to the
 * right edge.
 */
#include "GroupLabel.h"

#include "editor/look/EditorColours.h"

namespace
{
    // Between the title and its hairline, as between the fold switch's triangle and its text.
    constexpr float ruleGap = 5.0f;
}

GroupLabel::GroupLabel (const juce::String& title, const juce::Font& fontToUse) : font (fontToUse)
{
    setComponentID ("group." + title);
    setTitle (title);
    setInterceptsMouseClicks (false, false);
}

void GroupLabel::paint (juce::Graphics& g)
{
    g.setColour (EditorColours::lit);
    g.setFont (font);
    g.drawText (getTitle(), getLocalBounds(), juce::Justification::centredLeft, false);

    // A title 40 pixels wide starts the rule at 45; in a label 100 wide it is then 55 long.
    const auto ruleX = juce::GlyphArrangement::getStringWidth (font, getTitle()) + ruleGap;
    g.setColour (EditorColours::unlit);
    g.fillRect (juce::Rectangle<float> (ruleX, (float) getHeight() * 0.5f, (float) getWidth() - ruleX, 1.0f));
}
