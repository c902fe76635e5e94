/*
 * Wraps the slider's own wheel handling in a movement the undo history knows of.
 */
#include "WheelRunSlider.h"

WheelRunSlider::WheelRunSlider (UndoHistory& historyToTell, MidiLearn& midiLearn, size_t tableIndex)
    : history (historyToTell), parameter (tableIndex), midiLearnMenu (midiLearn, parameterTable[tableIndex].id)
{}

void WheelRunSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Named, so that it lives until the base class has changed the value.
    const UndoHistory::WheelMovement movement (history, parameter, event.eventTime);
    juce::Slider::mouseWheelMove (event, wheel);
}
