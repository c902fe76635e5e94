/*
 * Turns mouse presses into parameter changes, and lights the switch from what the parameter
 * reports back. A plain press opens a gesture that release() closes, while latching and unlatching
 * are each a complete gesture. The toggle state is set in showValue() alone, so the light follows
 * the parameter.
 */
#include "MomentarySwitch.h"

MomentarySwitch::MomentarySwitch (juce::RangedAudioParameter& parameter, MidiLearn& midiLearn)
    : attachment (parameter, [this] (float value) { showValue (value); }), midiLearnMenu (midiLearn, parameter.getParameterID())
{
    setComponentID (parameter.getParameterID());
    // A click must not flip the light as well, since showValue() sets it.
    setClickingTogglesState (false);
    attachment.sendInitialUpdate();
}

MomentarySwitch::~MomentarySwitch()
{
    // Closed while held: the host is not left inside the gesture, nor the switch on.
    release();
}

juce::PopupMenu MomentarySwitch::createMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem ("Latch", true, latched,
                  [safeThis = juce::Component::SafePointer (this)]
                  {
                      if (safeThis != nullptr)
                          safeThis->setLatched (! safeThis->latched);
                  });

    menu.addSeparator();
    midiLearnMenu.addItemsTo (menu);
    return menu;
}

void MomentarySwitch::mouseDown (const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseDown (event);

    // The order matters: a popup click may carry Shift too, and a latched switch lets go on any
    // other click, with Shift or without.
    if (event.mods.isPopupMenu())
        createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
    else if (latched)
        setLatched (false);
    else if (event.mods.isShiftDown())
        setLatched (true);
    else
        press();
}

void MomentarySwitch::mouseUp (const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseUp (event);
    release();
}

void MomentarySwitch::press()
{
    pressed = true;
    attachment.beginGesture();
    attachment.setValueAsPartOfGesture (1.0f);
}

void MomentarySwitch::release()
{
    // Only press() sets this, so the mouse coming up after a latching click leaves the parameter
    // on.
    if (! pressed)
        return;

    pressed = false;
    attachment.setValueAsPartOfGesture (0.0f);
    attachment.endGesture();
}

void MomentarySwitch::setLatched (bool shouldBeLatched)
{
    latched = shouldBeLatched;
    attachment.setValueAsCompleteGesture (latched ? 1.0f : 0.0f);
}

void MomentarySwitch::showValue (float value)
{
    const auto on = value >= 0.5f;
    setToggleState (on, juce::dontSendNotification);

    // Off from any source ends the latch, so the next plain click presses instead of unlatching a
    // switch that is already off.
    if (! on)
        latched = false;
}
