#include "TapButton.h"

#include "processor/Parameters.h"

namespace
{
    // How often a lit switch checks whether the count has ended.
    constexpr int checkIntervalMs = 50;
}

TapButton::TapButton (MidiLearn& midiLearn, Clock clockToUse)
    : clock (std::move (clockToUse)),
      shortcuts ([this] (const juce::KeyPress& key) { return handleKey (key); }),
      midiLearnMenu (midiLearn, ParameterIDs::tap)
{
    setComponentID ("tap");
    setClickingTogglesState (false);
    onClick = [this] { tap(); };
}

TapButton::~TapButton()
{
    shortcuts.stop();
}

bool TapButton::handleKey (const juce::KeyPress& key)
{
    // T in either case, with Shift or without, but no other modifier: those belong to the host.
    const auto modifiers = key.getModifiers();
    const auto code = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    const auto isT = code == 't' && ! modifiers.isCommandDown() && ! modifiers.isAltDown() && ! modifiers.isCtrlDown();

    if (isT)
        tap();

    return isT;
}

void TapButton::tap()
{
    const auto beat = tempo.tap (clock());
    showTapping();

    if (beat.has_value() && onBeat != nullptr)
        onBeat (*beat);
}

void TapButton::showTapping()
{
    const auto tapping = tempo.isTapping (clock());
    setToggleState (tapping || heldByHost, juce::dontSendNotification);

    if (tapping)
        startTimer (checkIntervalMs);
    else
        stopTimer();
}

void TapButton::showHeld (bool held)
{
    heldByHost = held;
    showTapping();
}
