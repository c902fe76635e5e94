/*
 * Covers its parent with a veil and, in the middle, a box with a message, its buttons and, when
 * the question brings a text, a field to type in. Buttons, the field's keys and the dialog's own
 * keys all lead to answer(), which lets a single answer through, hides the dialog and runs the
 * callback. Later code tells the kind of question from visibility alone: that of the field decides
 * on layout, focus and whether text is required, that of the cancel button what Escape means.
 */
#include "EditorDialog.h"

#include "editor/look/EditorColours.h"

namespace
{
    // The box, at 100 %: wide enough for a folder's path over two lines.
    constexpr int boxWidth = 400;
    constexpr int margin = 14;
    constexpr int messageHeight = 64;   // four lines of text
    constexpr int fieldHeight = 24;
    constexpr int buttonWidth = 90, buttonHeight = 24;
    constexpr float cornerSize = 6.0f;

    const juce::Colour veil = juce::Colours::black.withAlpha (0.35f);
    const juce::Colour field { 0xffe6e6e6 };    // lighter than the panel, for what is typed
    const juce::Colour button { 0xffbcbcbc };   // darker than the panel, as a key is

    void styleButton (juce::TextButton& b)
    {
        b.setColour (juce::TextButton::buttonColourId, button);
        b.setColour (juce::TextButton::buttonOnColourId, button);
        b.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
        b.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        // JUCE's V4 look draws a text button's outline in the combo box outline colour.
        b.setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
    }
}

EditorDialog::EditorDialog (const Question& question, const juce::Font& font, Callback callbackToUse) : callback (std::move (callbackToUse))
{
    setComponentID ("dialog");
    // Without a field the dialog itself takes the focus, and keyPressed() needs it to hear Return
    // and Escape.
    setWantsKeyboardFocus (true);

    message.setComponentID ("dialog.message");
    message.setText (question.message, juce::dontSendNotification);
    message.setJustificationType (juce::Justification::topLeft);
    message.setColour (juce::Label::textColourId, juce::Colours::black);
    // At 1.0 a long line is not squeezed horizontally to fit; it wraps within the label's height.
    message.setMinimumHorizontalScale (1.0f);
    message.setFont (font);
    addAndMakeVisible (message);

    if (question.text.has_value())
    {
        textField.setComponentID ("dialog.text");
        textField.setFont (font);
        textField.setText (*question.text, false);
        // Selected whole, so that typing replaces the suggested text.
        textField.selectAll();
        textField.setColour (juce::TextEditor::backgroundColourId, field);
        textField.setColour (juce::TextEditor::textColourId, juce::Colours::black);
        textField.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
        textField.setColour (juce::TextEditor::highlightColourId, EditorColours::unlit);
        textField.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
        textField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
        textField.setColour (juce::CaretComponent::caretColourId, juce::Colours::black);
        textField.onTextChange = [this] { updateOkButton(); };
        // With the focus in the field, keys go there first, so Return and Escape are handled here
        // as well as in keyPressed().
        textField.onReturnKey = [this] { answer (true); };
        textField.onEscapeKey = [this] { answer (false); };
        addAndMakeVisible (textField);
    }

    okButton.setComponentID ("dialog.ok");
    okButton.setButtonText (question.okText);
    okButton.onClick = [this] { answer (true); };
    styleButton (okButton);
    addAndMakeVisible (okButton);

    cancelButton.setComponentID ("dialog.cancel");
    cancelButton.setButtonText (question.cancelText);
    cancelButton.onClick = [this] { answer (false); };
    styleButton (cancelButton);
    addChildComponent (cancelButton);
    // An empty cancel text leaves a dialog with one button.
    cancelButton.setVisible (question.cancelText.isNotEmpty());

    // Comes after the field is set up, as it reads its visibility and text: a field that starts
    // empty disables OK at once.
    updateOkButton();
}

bool EditorDialog::hasAnswer() const
{
    // Spaces alone count as no answer. Without a field there is nothing to fill in, so OK is
    // available from the start.
    return ! textField.isVisible() || textField.getText().trim().isNotEmpty();
}

void EditorDialog::updateOkButton()
{
    okButton.setEnabled (hasAnswer());
}

void EditorDialog::answer (bool accepted)
{
    // Return gets here even while OK is disabled, so the text is checked again and the dialog
    // stays open if it is blank. Declining needs no text.
    if (answered || (accepted && ! hasAnswer()))
        return;

    // Set before the callback runs, so that nothing it sets off can answer a second time.
    answered = true;
    setVisible (false);

    // Taken out first: the dialog is done with once its callback has run.
    const auto text = textField.getText();
    const auto answerCallback = std::move (callback);
    // Callback and text are locals by now, so no member is read after this call. The text goes out
    // as typed, with any spaces around it.
    answerCallback (accepted, text);
}

void EditorDialog::takeFocus()
{
    if (textField.isVisible())
        textField.grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

bool EditorDialog::keyPressed (const juce::KeyPress& key)
{
    // Escape declines when there is a cancel button; a plain message has none, so there Escape
    // accepts just as Return does.
    if (key == juce::KeyPress::returnKey)
        answer (true);
    else if (key == juce::KeyPress::escapeKey)
        answer (! cancelButton.isVisible());
    else
        return false;

    // Both keys count as handled even when answer() lets nothing through.
    return true;
}

void EditorDialog::parentSizeChanged()
{
    // The veil has to go on covering the parent; the new bounds bring resized(), which centres the
    // box again.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void EditorDialog::resized()
{
    // Without a field this is 14 + 64 + 24 + 14 = 116 pixels, with one 154. The extra margin then
    // separates the field from the buttons.
    const auto boxHeight = margin + messageHeight + (textField.isVisible() ? fieldHeight + margin : 0) + buttonHeight + margin;
    const auto box = getLocalBounds().withSizeKeepingCentre (boxWidth, boxHeight);
    auto inside = box.reduced (margin);

    message.setBounds (inside.removeFromTop (messageHeight));

    if (textField.isVisible())
        textField.setBounds (inside.removeFromTop (fieldHeight));

    auto buttons = inside.removeFromBottom (buttonHeight);
    // Laid out from the right: OK at the edge, then a gap of 7 pixels, then the cancel button.
    okButton.setBounds (buttons.removeFromRight (buttonWidth));
    buttons.removeFromRight (margin / 2);
    cancelButton.setBounds (buttons.removeFromRight (buttonWidth));
}

void EditorDialog::paint (juce::Graphics& g)
{
    g.fillAll (veil);

    // The message marks the box's top left corner and OK its bottom right, so their union grown by
    // the margin is the box from resized(), which need not be stored.
    const auto box = message.getBounds().getUnion (okButton.getBounds()).expanded (margin).toFloat();
    g.setColour (EditorColours::panel);
    g.fillRoundedRectangle (box, cornerSize);
    g.setColour (juce::Colours::black);
    // Half a pixel inwards keeps the whole one-pixel line within the box.
    g.drawRoundedRectangle (box.reduced (0.5f), cornerSize, 1.0f);
}
