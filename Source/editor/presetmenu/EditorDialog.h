#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** A question the editor asks over itself, in its own look: a veil dims the panel and the band, and
    a box in the panel's grey holds a message, a text field when a name is asked for, and buttons.
    Return answers as the first button does, Escape as the last. It never blocks the host's message
    loop: the answer comes later, through a callback, once. The callback runs inside the click on a
    button of the dialog, so it must not delete the dialog; it may hide it, keep it for later
    deletion, and open the next one. It covers its parent at any size.

    Its component ID is "dialog"; its parts' are "dialog.message", "dialog.text", "dialog.ok" and
    "dialog.cancel". */
class EditorDialog : public juce::Component
{
public:
    /** accepted is true for the first button; text is what the text field holds. */
    using Callback = std::function<void (bool accepted, const juce::String& text)>;

    struct Question
    {
        juce::String message;
        juce::String okText = "OK";
        juce::String cancelText {};            // no second button when empty
        std::optional<juce::String> text {};   // a text field that starts with this; none without
    };

    EditorDialog (const Question&, const juce::Font&, Callback);

    /** Answers as a button does; the first button answers only once there is a name to give. */
    void answer (bool accepted);

    /** Takes the keyboard focus where the user types: the text field, or the dialog. */
    void takeFocus();

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    /** False while a name is asked for and none is typed. */
    bool hasAnswer() const;
    void updateOkButton();

    juce::Label message;
    juce::TextEditor textField;
    juce::TextButton okButton, cancelButton;
    Callback callback;
    bool answered = false;

    JUCE_DECLARE_NON_COPYABLE (EditorDialog)
};
