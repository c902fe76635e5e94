#pragma once

#include "DialogPresenter.h"
#include "editor/EditorPreferences.h"
#include "FolderViewer.h"
#include "MenuTooltipWindow.h"
#include "ParameterChangeWatcher.h"
#include "presets/UserPresetFolder.h"
#include "undo/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CustomTooltipComponent;
class UIFontLookAndFeel;

/** The presets: the name of the one shown between buttons for the previous and the next, a click
    on the name for the first factory preset, and the preset menu (a right click on the name, or
    the band's "Presets" switch): the factory presets, the user's own presets from their folder
    (UserPresetFolder) with sub-folders as sub-menus, and the commands to save, rename and delete
    them, show their folder, and keep the levels when one is applied.

    The buttons step through the factory presets and then the user's, in menu order, round and
    round. Applying a preset is one step of the undo history, "Preset" and its name. Every editor
    starts on the first factory name, whatever the parameters hold; once a
    parameter moves away from what the name stood for, the name carries a trailing "*". Names are
    asked for, and questions put, in dialogs over the editor (EditorDialog), never in a modal loop.

    Its parts' component IDs are "presetName", "previousPreset" and "nextPreset". */
class PresetSelector : public juce::Component
{
public:
    /** The dialogs cover dialogHost: the editor's content, panel and band. */
    PresetSelector (juce::AudioProcessor&, juce::AudioProcessorValueTreeState&, UndoHistory&, CustomTooltipComponent&,
                    const UIFontLookAndFeel&, juce::Component& dialogHost);
    ~PresetSelector() override;

    /** Applies a factory preset (the index held to the presets that exist) and shows its name. */
    void applyPreset (int index);
    /** The factory preset shown; -1 while a user preset is. */
    int getCurrentPreset() const noexcept;

    /** Applies the preset before (-1) or after (1) the one shown, in menu order. */
    void step (int direction);

    /** The menu's commands; a preset's item is firstPresetItem plus its place in menu order. */
    enum MenuItem
    {
        saveAsItem = 1,
        saveItem,
        renameItem,
        deleteItem,
        showFolderItem,
        keepLevelsItem,
        firstPresetItem = 100
    };

    /** The preset menu as it is now, the folder listed afresh. */
    juce::PopupMenu createMenu();
    /** Carries out what was chosen from the menu createMenu made last. */
    void handleMenuChoice (int itemID);
    void showMenu (juce::Component& target);

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    /** The preset the name stands for: a factory preset, or a user preset's file. */
    struct Shown
    {
        int factoryIndex = 0;
        juce::File file;
        juce::String name;

        bool isUserPreset() const { return file != juce::File(); }
    };

    /** The user presets that can be chosen, in menu order. */
    std::vector<UserPresetFolder::Entry> choosablePresets (const UserPresetFolder::Listing&) const;
    void applyInMenuOrder (int position, const std::vector<UserPresetFolder::Entry>& userPresets);
    void applyUserPreset (const juce::File&);
    void show (Shown);
    void showName();
    void addToMenu (juce::PopupMenu&, const UserPresetFolder::Listing&);

    void saveAs();
    void saveAs (const juce::String& name);
    void save (const juce::File&, const juce::String& name);
    void rename();
    void rename (const juce::String& newName);
    void remove();
    void showFolder();

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    UndoHistory& history;
    const UIFontLookAndFeel& fonts;
    UserPresetFolder folder;
    EditorPreferences preferences;
    bool keepLevels;

    juce::Label nameLabel;
    juce::TextButton previousButton, nextButton;
    Shown shown;
    juce::String fittedKey;   // what the name label was last fitted for
    ParameterChangeWatcher changes;

    // What the menu made last offers, for its choice.
    std::vector<UserPresetFolder::Entry> menuPresets;
    std::unique_ptr<MenuTooltipWindow> menuTooltips;

    DialogPresenter dialogs;
    FolderViewer folderViewer;
};
