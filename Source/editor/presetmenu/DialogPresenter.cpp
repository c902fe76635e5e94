/*
 * Lays a dialog over the whole host and runs the caller's follow-up once it is accepted. Two slots
 * hold the dialogs: the open one, and the last one answered, which lives on until another answer
 * replaces it.
 */
#include "DialogPresenter.h"

#include "editor/look/UIFontLookAndFeel.h"

DialogPresenter::DialogPresenter (juce::Component& hostToUse, const UIFontLookAndFeel& fontsToUse) : host (hostToUse), fonts (fontsToUse)
{}

void DialogPresenter::ask (const EditorDialog::Question& question, std::function<void (const juce::String& text)> onYes)
{
    // A question asked while another is open replaces it, and the earlier onYes is then not
    // called.
    dialog = std::make_unique<EditorDialog> (question, fonts.fontOfHeight (13.0f),
                                             [this, onYes] (bool accepted, const juce::String& text)
                                             {
                                                 // Its button is still at work: it goes with the next answer.
                                                 answeredDialog = std::move (dialog);

                                                 // The open slot is already empty here, so onYes may
                                                 // itself ask or tell something.
                                                 if (accepted && onYes != nullptr)
                                                     onYes (text);
                                             });
    host.addAndMakeVisible (*dialog);
    dialog->setBounds (host.getLocalBounds());
    dialog->takeFocus();
}

void DialogPresenter::tell (const juce::String& message)
{
    ask ({ message, "OK" }, nullptr);
}
