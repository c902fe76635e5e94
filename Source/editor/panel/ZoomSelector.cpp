/*
 * Shows a zoom percentage and turns clicks and key presses into the choice of another. The menu
 * and the shortcuts both end in choose(), which updates the label before it calls onChoice, while
 * showZoom() changes the label without reporting. The zoom last shown is where the stepping
 * shortcuts start from and which menu item is ticked.
 */
#include "ZoomSelector.h"

#include "editor/look/EditorColours.h"
#include "editorstate/ZoomSteps.h"

namespace
{
    juce::String zoomText (int percent)
    {
        return juce::String (percent) + "%";
    }
}

ZoomSelector::ZoomSelector()
{
    setComponentID ("zoom");
    setColour (juce::Label::textColourId, EditorColours::unlit);
    setJustificationType (juce::Justification::centredLeft);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    showZoom (ZoomSteps::standard);
}

ZoomSelector::~ZoomSelector()
{
    // Done while the whole label still exists, since the shortcut callback uses its members and
    // its text.
    shortcuts.stop();
}

void ZoomSelector::showZoom (int percent)
{
    zoom = percent;
    setText ("Zoom: " + zoomText (percent), juce::dontSendNotification);
}

void ZoomSelector::choose (int percent)
{
    showZoom (percent);

    if (onChoice != nullptr)
        onChoice (percent);
}

juce::PopupMenu ZoomSelector::createMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    // The percent doubles as the item ID, so it comes straight back as the menu's result. No
    // percent may be 0, which a menu returns when it is dismissed.
    for (const auto percent : ZoomSteps::percents)
        menu.addItem (percent, zoomText (percent), true, percent == zoom);

    return menu;
}

std::optional<int> ZoomSelector::zoomForShortcut (const juce::KeyPress& key) const
{
    // Shift is allowed, for keyboards where + is a shifted key.
    const auto modifiers = key.getModifiers();
    // The command modifier is Cmd on macOS and Ctrl elsewhere.
    if (! modifiers.isCommandDown() || modifiers.isAltDown())
        return {};

    const auto code = key.getKeyCode();

    if (code == '+' || code == '=' || code == juce::KeyPress::numberPadAdd)
        return ZoomSteps::larger (zoom);
    if (code == '-' || code == juce::KeyPress::numberPadSubtract)
        return ZoomSteps::smaller (zoom);
    if (code == '0' || code == juce::KeyPress::numberPad0)
        return ZoomSteps::standard;

    return {};
}

bool ZoomSelector::handleShortcut (const juce::KeyPress& key)
{
    const auto percent = zoomForShortcut (key);

    if (percent.has_value())
        choose (*percent);

    return percent.has_value();
}

void ZoomSelector::mouseEnter (const juce::MouseEvent&)
{
    setColour (juce::Label::textColourId, EditorColours::lit);
}

void ZoomSelector::mouseExit (const juce::MouseEvent&)
{
    setColour (juce::Label::textColourId, EditorColours::unlit);
}

void ZoomSelector::mouseUp (const juce::MouseEvent& e)
{
    // A mouse-up also ends a drag, which opens no menu.
    if (! e.mouseWasClicked())
        return;

    // The menu answers after this call has returned, when the label may already be gone, so the
    // callback holds a SafePointer and checks it first.
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safeThis = juce::Component::SafePointer<ZoomSelector> (this)] (int chosen)
                                {
                                    if (safeThis != nullptr && chosen != 0)
                                        safeThis->choose (chosen);
                                });
}
