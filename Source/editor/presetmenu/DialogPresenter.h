#pragma once

#include "EditorDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class UIFontLookAndFeel;

/** Puts questions and messages to the user in a dialog over a host component (EditorDialog),
    one at a time and never in a modal loop, so that the host and its audio carry on. */
class DialogPresenter
{
public:
    DialogPresenter (juce::Component& host, const UIFontLookAndFeel&);

    /** Asks a question; onYes gets the typed text when the user accepts. */
    void ask (const EditorDialog::Question&, std::function<void (const juce::String& text)> onYes);

    /** Tells the user something, with an "OK" to close it. */
    void tell (const juce::String& message);

private:
    juce::Component& host;
    const UIFontLookAndFeel& fonts;
    std::unique_ptr<EditorDialog> dialog, answeredDialog;
};
