/*
 * Keeps one record, shown, of the preset the name stands for. Stepping, the menu and clicks lead
 * to applyPreset or applyUserPreset, which change the parameters inside a named undo step and then
 * call show. That takes the present values as the new reference, and from then on the watcher's
 * callback runs showName, which adds or drops the mark. Factory presets and then the user's share
 * one run of positions, and createMenu must come before handleMenuChoice, since item numbers refer
 * to menuPresets. Commands that ask something finish in a dialog's callback.
 */
#include "PresetSelector.h"

#include "editor/CustomTooltipComponent.h"
#include "editor/look/UIFontLookAndFeel.h"
#include "UnreadableMenuItem.h"
#include "presets/FactoryPresets.h"
#include "presets/Preset.h"
#include "presets/UserPresetFile.h"

namespace
{
    constexpr int buttonWidth = 22;
    constexpr int gap = 6;   // between the name and the previous button; the next one overlaps the name by 4

    constexpr const char* changedMark = "*";

    // The editor's typeface has no ellipsis; the framework draws it from a typeface of the system.
    const juce::String ellipsis = juce::String::charToString (0x2026);

    /** The name with its mark, the name cut short where both would not fit the width. */
    juce::String fitted (const juce::String& name, const juce::String& mark, const juce::Font& font, int width)
    {
        const auto fits = [&] (const juce::String& text) { return juce::GlyphArrangement::getStringWidth (font, text) <= (float) width; };

        // Before the first layout the width is zero or less, and the whole name is kept until
        // resized fits it.
        if (width <= 0 || fits (name + mark))
            return name + mark;

        auto cut = name;
        // Drops one character at a time, with the mark measured too, so it is the name that gives
        // way. Where nothing fits, the ellipsis and the mark remain.
        while (cut.isNotEmpty() && ! fits (cut + ellipsis + mark))
            cut = cut.dropLastCharacters (1);

        return cut.trimEnd() + ellipsis + mark;
    }

    juce::String quoted (const juce::String& name)
    {
        return "\"" + name + "\"";
    }

    /** What the undo history calls applying a preset: "Preset KESTREL". */
    juce::String stepName (const juce::String& presetName)
    {
        return "Preset " + presetName;
    }
}

// keepLevels is loaded from preferences, which is declared before it and so is ready by then.
PresetSelector::PresetSelector (juce::AudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& parameterTree,
                                UndoHistory& historyToTell, CustomTooltipComponent& tooltip, const UIFontLookAndFeel& fontsToUse,
                                juce::Component& dialogHostToUse)
    : processor (processorToUse),
      parameters (parameterTree),
      history (historyToTell),
      fonts (fontsToUse),
      keepLevels (preferences.loadKeepLevels()),
      changes (processorToUse, [this] { showName(); }),
      dialogs (dialogHostToUse, fontsToUse)
{
    setComponentID ("presets");

    nameLabel.setComponentID ("presetName");
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    nameLabel.setFont (fonts.fontOfHeight (19.0f));
    nameLabel.addMouseListener (this, false);
    tooltip.registerTooltip (nameLabel, "KESTREL v" + juce::String (JucePlugin_VersionString));
    addAndMakeVisible (nameLabel);

    const auto setUpStepButton = [&] (juce::TextButton& button, const char* id, const char* text, int direction, const char* tip)
    {
        button.setComponentID (id);
        button.setButtonText (text);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        button.onClick = [this, direction] { step (direction); };
        tooltip.registerTooltip (button, tip);
        addAndMakeVisible (button);
    };

    setUpStepButton (previousButton, "previousPreset", "<", -1, "Previous preset");
    setUpStepButton (nextButton, "nextPreset", ">", 1, "Next preset");

    // The first name, without applying it.
    show ({ 0, {}, FactoryPresets::getName (0) });
}

PresetSelector::~PresetSelector()
{
    nameLabel.removeMouseListener (this);
}

//==============================================================================
void PresetSelector::applyPreset (int index)
{
    const auto clamped = juce::jlimit (0, FactoryPresets::numPresets - 1, index);
    const auto name = FactoryPresets::getName (clamped);
    // Lives to the end of the method, so the parameter changes below happen within the step.
    const UndoHistory::NamedStep step (history, stepName (name));
    FactoryPresets::apply (processor, clamped);
    // Comes after the apply, so that show remembers the new values and the name starts unmarked.
    show ({ clamped, {}, name });
}

int PresetSelector::getCurrentPreset() const noexcept
{
    return shown.isUserPreset() ? -1 : shown.factoryIndex;
}

void PresetSelector::step (int direction)
{
    const auto userPresets = choosablePresets (folder.list());
    const auto count = FactoryPresets::numPresets + (int) userPresets.size();
    auto position = shown.factoryIndex;

    // A user preset that has gone meanwhile counts as the first factory preset.
    if (shown.isUserPreset())
    {
        const auto found = std::find_if (userPresets.begin(), userPresets.end(), [this] (const auto& e) { return e.file == shown.file; });
        position = found != userPresets.end() ? FactoryPresets::numPresets + (int) (found - userPresets.begin()) : 0;
    }

    // Adding count before the second remainder keeps a step back from going negative. With 10
    // factory presets and 2 of the user's, count is 12: from 0, -1 % 12 is -1, and (-1 + 12) % 12
    // is 11, the last user preset. From 11, a step forward gives 12 % 12, which is 0.
    applyInMenuOrder (((position + direction) % count + count) % count, userPresets);
}

std::vector<UserPresetFolder::Entry> PresetSelector::choosablePresets (const UserPresetFolder::Listing& listing) const
{
    return UserPresetFolder::choosableInMenuOrder (listing);
}

// Positions below numPresets are factory presets and the rest index userPresets: with 10 factory
// presets, 11 is userPresets[1]. A position past both does nothing.
void PresetSelector::applyInMenuOrder (int position, const std::vector<UserPresetFolder::Entry>& userPresets)
{
    if (position < FactoryPresets::numPresets)
        applyPreset (position);
    else if (position - FactoryPresets::numPresets < (int) userPresets.size())
        applyUserPreset (userPresets[(size_t) (position - FactoryPresets::numPresets)].file);
}

void PresetSelector::applyUserPreset (const juce::File& file)
{
    // Read again: the file may have changed since the folder was listed.
    const auto reading = UserPresetFile::read (file);

    // Returns before the undo step is opened, so a failed read leaves the parameters and the name
    // alone.
    if (! reading.preset)
    {
        dialogs.tell ("The preset file " + file.getFullPathName() + " cannot be read: " + reading.problem + ". Nothing was changed.");
        return;
    }

    const UndoHistory::NamedStep step (history, stepName (reading.preset->name));
    reading.preset->apply (processor, Preset::Gestures::each, keepLevels ? Preset::Levels::keep : Preset::Levels::take);
    // The 0 is a filler: with a file set, isUserPreset is true and the index is not consulted.
    show ({ 0, file, reading.preset->name });
}

void PresetSelector::show (Shown preset)
{
    shown = std::move (preset);
    // Must come before showName, which asks haveChanged: against the old values the new name could
    // get a mark at once.
    changes.rememberValues();
    showName();
}

void PresetSelector::showName()
{
    // Every parameter change comes here, a knob's drag included: the name is fitted again only
    // when it, its mark or its room changed.
    const auto mark = juce::String (changes.haveChanged() ? changedMark : "");
    const auto width = nameLabel.getWidth() - nameLabel.getBorderSize().getLeftAndRight();
    const auto key = shown.name + "\n" + mark + "\n" + juce::String (width);

    if (key == fittedKey)
        return;

    fittedKey = key;
    nameLabel.setText (fitted (shown.name, mark, nameLabel.getLookAndFeel().getLabelFont (nameLabel), width), juce::dontSendNotification);
}

//==============================================================================
juce::PopupMenu PresetSelector::createMenu()
{
    const auto listing = folder.list();
    // Kept from the same listing the menu is built from, so an item's number still means the same
    // preset if the folder changes while the menu is open.
    menuPresets = choosablePresets (listing);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    // A user preset on show has factoryIndex 0, so without the isUserPreset test the first factory
    // entry would be ticked too.
    for (int i = 0; i < FactoryPresets::numPresets; ++i)
        menu.addItem (firstPresetItem + i, FactoryPresets::getName (i), true, ! shown.isUserPreset() && shown.factoryIndex == i);

    menu.addSeparator();

    // A folder that cannot be read is told apart from an empty one. The item's number, -1, matches
    // nothing in handleMenuChoice.
    if (listing.problem.isNotEmpty())
        menu.addCustomItem (-1,
                            std::make_unique<UnreadableMenuItem> ("Your presets' folder cannot be read",
                                                                  folder.getRoot().getFullPathName() + ": " + listing.problem,
                                                                  getLookAndFeel()));
    else if (listing.presets.empty() && listing.subfolders.empty())
        menu.addItem ("No presets of your own yet", false, false, nullptr);
    else
        addToMenu (menu, listing);

    menu.addSeparator();
    const auto userShown = shown.isUserPreset();
    menu.addItem (saveAsItem, "Save as" + ellipsis);
    menu.addItem (saveItem, "Save", userShown);
    menu.addItem (renameItem, "Rename" + ellipsis, userShown);
    menu.addItem (deleteItem, "Delete" + ellipsis, userShown);
    menu.addSeparator();
    menu.addItem (showFolderItem, "Show folder");
    menu.addItem (keepLevelsItem, "Keep levels", true, keepLevels);
    return menu;
}

// Calls itself for each sub-folder, so nested folders become nested sub-menus, placed above the
// folder's own presets.
void PresetSelector::addToMenu (juce::PopupMenu& menu, const UserPresetFolder::Listing& listing)
{
    for (const auto& subfolder : listing.subfolders)
    {
        juce::PopupMenu subMenu;
        addToMenu (subMenu, subfolder);

        // JUCE disables a sub-menu without items; this entry lets it open and say that there is
        // nothing in it.
        if (subMenu.getNumItems() == 0)
            subMenu.addItem ("(empty)", false, false, nullptr);

        menu.addSubMenu (subfolder.name, subMenu);
    }

    for (const auto& entry : listing.presets)
    {
        if (! entry.isReadable())
        {
            menu.addCustomItem (-1,
                                std::make_unique<UnreadableMenuItem> (entry.name + " (unreadable)",
                                                                      entry.file.getFileName() + ": " + entry.problem, getLookAndFeel()));
            continue;
        }

        // The number comes from the place in menuPresets, not from the place in this sub-menu.
        // With 10 factory presets, the second user preset gets 100 + 10 + 1 = 111, and
        // handleMenuChoice turns it back into position 11.
        const auto place = std::find_if (menuPresets.begin(), menuPresets.end(), [&entry] (const auto& e) { return e.file == entry.file; });
        menu.addItem (firstPresetItem + FactoryPresets::numPresets + (int) (place - menuPresets.begin()), entry.name, true,
                      entry.file == shown.file);
    }
}

void PresetSelector::handleMenuChoice (int itemID)
{
    switch (itemID)
    {
        case saveAsItem: saveAs(); return;
        case saveItem:
            if (shown.isUserPreset())
                save (shown.file, shown.name);
            return;
        case renameItem: rename(); return;
        case deleteItem: remove(); return;
        case showFolderItem: showFolder(); return;
        case keepLevelsItem:
            // The parameters stay as they are; the next user preset applied is the first to follow
            // the new setting.
            keepLevels = ! keepLevels;
            preferences.saveKeepLevels (keepLevels);
            return;
        default: break;
    }

    // Numbers below 100 that match no command, such as the -1 of unreadable entries, end here
    // without effect.
    if (itemID >= firstPresetItem)
        applyInMenuOrder (itemID - firstPresetItem, menuPresets);
}

void PresetSelector::showMenu (juce::Component& target)
{
    menuTooltips = std::make_unique<MenuTooltipWindow> (fonts.fontOfHeight (CustomTooltipComponent::fontHeight));

    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                                [safeThis = juce::Component::SafePointer<PresetSelector> (this)] (int chosen)
                                {
                                    // The editor may have been closed with the menu open; then
                                    // nothing of this object may be touched.
                                    if (safeThis == nullptr)
                                        return;

                                    safeThis->menuTooltips.reset();

                                    // 0 means the menu was dismissed without a choice.
                                    if (chosen != 0)
                                        safeThis->handleMenuChoice (chosen);
                                });
}

//==============================================================================
void PresetSelector::saveAs()
{
    dialogs.ask (
        { "Save the settings as a preset of your own, named:", "Save", "Cancel", shown.isUserPreset() ? shown.name : juce::String() },
        [this] (const juce::String& name) { saveAs (name); });
}

void PresetSelector::saveAs (const juce::String& name)
{
    const auto file = folder.fileFor (name);

    if (! file.exists())
    {
        save (file, name);
        return;
    }

    // Read so that the question can say what would be lost: the name inside the file may differ
    // from the new one.
    const auto existing = UserPresetFile::read (file);
    const auto holds = existing.preset ? "the preset " + quoted (existing.preset->name) : juce::String ("a file that is no preset");
    // The answer comes after this method has returned, so file and name are captured as copies.
    dialogs.ask (
        { quoted (name) + " is saved as " + file.getFileName() + ", which already holds " + holds + ". Replace it?", "Replace", "Cancel" },
        [this, file, name] (const juce::String&) { save (file, name); });
}

void PresetSelector::save (const juce::File& file, const juce::String& name)
{
    const auto prepared = folder.prepare();
    // Writes only when the folder is ready; otherwise the failure of prepare passes into written
    // and is told in the same place.
    const auto written = prepared.wasOk() ? UserPresetFile::write (file, name, parameters) : prepared;

    if (written.failed())
    {
        dialogs.tell ("The preset " + quoted (name) + " cannot be saved: " + written.getErrorMessage() + ". Nothing was changed.");
        return;
    }

    // The saved values become the reference, which takes the mark off. file and name may be
    // members of shown itself, as with the Save command; the new Shown copies them before show
    // replaces the old.
    show ({ 0, file, name });
}

// Needs a user preset on show; the menu enables Rename only then.
void PresetSelector::rename()
{
    dialogs.ask ({ "Rename the preset " + quoted (shown.name) + " to:", "Rename", "Cancel", shown.name },
                 [this] (const juce::String& newName) { rename (newName); });
}

void PresetSelector::rename (const juce::String& newName)
{
    const auto target = UserPresetFolder::renamedFile (shown.file, newName);
    // Shared by the direct way and the confirmed one. In the second case it runs after this method
    // has returned, so target and newName are copies.
    const auto carryOut = [this, target, newName]
    {
        if (const auto renamed = UserPresetFolder::rename (shown.file, newName); renamed.failed())
        {
            dialogs.tell ("The preset " + quoted (shown.name) + " cannot be renamed: " + renamed.getErrorMessage() + ".");
            return;
        }

        // The parameters are as they were: a changed preset stays marked as changed.
        shown.file = target;
        shown.name = newName;
        showName();
    };

    // A new name that leads to the same file needs no question: the file in the way is the
    // preset's own.
    if (target == shown.file || ! target.exists())
    {
        carryOut();
        return;
    }

    dialogs.ask ({ quoted (newName) + " is saved as " + target.getFileName() + ", which already holds another preset. Replace it?",
                   "Replace", "Cancel" },
                 [carryOut] (const juce::String&) { carryOut(); });
}

void PresetSelector::remove()
{
    dialogs.ask (
        { "Delete the preset " + quoted (shown.name) + "? Its file " + shown.file.getFileName() + " goes for good.", "Delete", "Cancel" },
        [this] (const juce::String&)
        {
            // deleteFile also returns true when the file is already gone, so the name is reset
            // then too.
            if (! shown.file.deleteFile())
            {
                dialogs.tell ("The preset file " + shown.file.getFullPathName() + " cannot be deleted.");
                return;
            }

            // As a new editor shows it: the first name, the parameters as they are.
            show ({ 0, {}, FactoryPresets::getName (0) });
        });
}

void PresetSelector::showFolder()
{
    // A folder that cannot be made ready ends the command before a file manager is started.
    if (const auto prepared = folder.prepare(); prepared.failed())
    {
        dialogs.tell ("The preset folder cannot be shown: " + prepared.getErrorMessage() + ".");
        return;
    }

    if (! folderViewer.show (folder.getRoot()))
        dialogs.tell ("No file manager could be started (xdg-open is missing). Your presets are in " + folder.getRoot().getFullPathName()
                      + ".");
}

//==============================================================================
void PresetSelector::resized()
{
    const auto height = getHeight();
    previousButton.setBounds (0, 0, buttonWidth, height);
    // At a width of 200 the name runs from 28 to 182 and the next button starts at 178. jmax holds
    // the name's width at 0 when the component is narrower than its buttons.
    nameLabel.setBounds (buttonWidth + gap, 0, juce::jmax (0, getWidth() - 2 * buttonWidth - 2), height);
    nextButton.setBounds (getWidth() - buttonWidth, 0, buttonWidth, height);
    showName();
}

void PresetSelector::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &nameLabel && e.mods.isPopupMenu())
        showMenu (nameLabel);
}

// The release of a right click is passed over, so opening the menu does not also apply the first
// preset.
void PresetSelector::mouseUp (const juce::MouseEvent& e)
{
    // A click on the name goes back to the first preset.
    if (e.eventComponent == &nameLabel && ! e.mods.isPopupMenu())
        applyPreset (0);
}
