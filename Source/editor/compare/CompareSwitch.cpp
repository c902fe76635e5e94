#include "CompareSwitch.h"

#include "editor/look/EditorColours.h"
#include "editor/look/PanelStyle.h"

namespace
{
    // Each letter in a box as high as the strip's switches, and the menu's triangle after them,
    // as far from them as the presets switch's is from its text.
    constexpr int letterWidth = 15;
    constexpr int lettersWidth = 2 * letterWidth;
    constexpr float boxCorner = 2.0f;

    // A state loaded or a step undone switches the sets; a tenth of a second is soon enough to show it.
    constexpr int followIntervalMs = 100;

    juce::String copyName (ABCompare::Set from)
    {
        return "Copy " + ABCompare::nameOf (from) + " to " + ABCompare::nameOf (ABCompare::otherThan (from));
    }
}

CompareSwitch::CompareSwitch (ABCompare& compareToSwitch, UndoHistory& historyToTell, const juce::Font& fontToUse)
    : juce::Button ("A/B"), compare (compareToSwitch), history (historyToTell), font (fontToUse)
{
    setComponentID ("compare");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    onClick = [this] { switchSets(); };
    showActiveSet();
    startTimer (followIntervalMs);
}

CompareSwitch::~CompareSwitch()
{
    stopTimer();
}

int CompareSwitch::getIdealWidth()
{
    return lettersWidth + (int) (PanelStyle::switchTextGap + PanelStyle::switchTriangleWidth);
}

void CompareSwitch::switchSets()
{
    {
        const UndoHistory::NamedStep step (history, "Switch to " + ABCompare::nameOf (ABCompare::otherThan (compare.activeSet())));
        compare.switchSets();
    }

    showActiveSet();
}

void CompareSwitch::copy (ABCompare::Set from)
{
    const UndoHistory::NamedStep step (history, copyName (from));
    compare.copy (from);
}

juce::PopupMenu CompareSwitch::createMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    for (const auto from : { ABCompare::Set::a, ABCompare::Set::b })
        menu.addItem (copyName (from),
                      [safeThis = juce::Component::SafePointer (this), from]
                      {
                          if (safeThis != nullptr)
                              safeThis->copy (from);
                      });

    return menu;
}

void CompareSwitch::mouseDown (const juce::MouseEvent& event)
{
    // The triangle and a right click open the menu; a press on the letters is the switch's.
    if (event.mods.isPopupMenu() || event.x >= lettersWidth)
        createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
    else
        juce::Button::mouseDown (event);
}

void CompareSwitch::timerCallback()
{
    showActiveSet();
}

void CompareSwitch::showActiveSet()
{
    if (const auto active = compare.activeSet(); active != shown)
    {
        shown = active;
        repaint();
    }
}

void CompareSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto ink = PanelStyle::switchColour (highlighted);
    const auto height = (float) getHeight();
    const juce::Rectangle<float> letters (0.5f, 0.5f, (float) lettersWidth - 1.0f, height - 1.0f);

    // The lit letter's box is filled, as a lamp that is on; the other is left in the panel's grey.
    const auto litX = shown == ABCompare::Set::a ? 0.0f : (float) letterWidth;
    g.setColour (EditorColours::lit);
    g.fillRoundedRectangle (juce::Rectangle<float> (litX, 0.0f, (float) letterWidth, height), boxCorner);
    g.setColour (ink);
    g.drawRoundedRectangle (letters, boxCorner, 1.0f);

    g.setFont (font);
    for (const auto set : { ABCompare::Set::a, ABCompare::Set::b })
    {
        g.setColour (set == shown ? EditorColours::panel : ink);
        g.drawText (ABCompare::nameOf (set), set == ABCompare::Set::a ? 0 : letterWidth, 0, letterWidth, getHeight(),
                    juce::Justification::centred, false);
    }

    g.setColour (ink);
    g.fillPath (PanelStyle::switchTriangle ((float) lettersWidth + PanelStyle::switchTextGap, height * 0.5f, true));
}
