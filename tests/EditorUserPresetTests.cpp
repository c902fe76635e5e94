/*
 * Tests the user presets through the editor's own menu, step buttons and dialogs, over a folder of
 * preset files. A test writes files or moves parameters, picks a menu entry by its text, answers
 * the dialog that follows, and then compares up to three things: the processor's values, the name
 * on the label and what the files hold. Menus are built anew for each choice, so an item ID
 * belongs to the menu it was read from. The folder must exist before the editor opens and outlast
 * it, which the fixture gets from being a member beside the base class's SetUp and TearDown.
 */
#include "EditorTestFixture.h"
#include "PresetTestFolder.h"
#include "editor/presetmenu/UnreadableMenuItem.h"
#include "presets/FactoryPresets.h"

using namespace TestHelpers;

namespace
{
    namespace ID = ParameterIDs;

    /** An editor over a user presets' folder that starts empty. */
    class EditorUserPresets : public EditorTest
    {
    protected:
        PresetSelector& selector() { return part<PresetSelector> ("presets"); }
        juce::String shownName() { return part<juce::Label> ("presetName").getText(); }

        /** Chooses a menu entry by its text, as the user would, from the menu as it is now. */
        void choose (const juce::String& text)
        {
            // Held in a variable because the iterator only refers to the menu; a temporary would
            // be gone before the loop starts.
            const auto menu = selector().createMenu();
            // The second argument makes the iterator go into submenus, so presets in subfolders
            // are found by name alone.
            for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            {
                // Entries without an ID, such as a subfolder's heading, cannot be chosen, so a
                // folder named like a preset is passed over. The first match wins.
                if (it.getItem().text == text && it.getItem().itemID != 0)
                {
                    // A failed ASSERT leaves only this helper, not the calling test, which goes on
                    // with nothing chosen.
                    ASSERT_TRUE (it.getItem().isEnabled) << text;
                    selector().handleMenuChoice (it.getItem().itemID);
                    return;
                }
            }

            FAIL() << "no menu entry " << text;
        }

        /** The dialog on show, or null. */
        EditorDialog* dialog()
        {
            // Only direct children of the content are looked at, and a hidden dialog counts as
            // none, so null means the user sees no question.
            for (auto* child : part ("content").getChildren())
                if (auto* shown = dynamic_cast<EditorDialog*> (child); shown != nullptr && shown->isVisible())
                    return shown;

            return nullptr;
        }

        // Needs a dialog on show, since neither lookup is checked for null before it is
        // dereferenced.
        juce::String dialogMessage() { return dynamic_cast<juce::Label&> (*find (*dialog(), "dialog.message")).getText(); }

        /** Answers the dialog on show with its first button, typing a name first where one is asked for. */
        void answerYes (const juce::String& typed = {})
        {
            ASSERT_NE (dialog(), nullptr);
            // With nothing typed the text field is not even looked up, so the same call serves
            // plain confirmations, error messages and a name left empty.
            if (typed.isNotEmpty())
                dynamic_cast<juce::TextEditor&> (*find (*dialog(), "dialog.text")).setText (typed);
            // Runs the button's handler directly, so its effects are there when this returns,
            // without a message loop.
            dynamic_cast<juce::Button&> (*find (*dialog(), "dialog.ok")).onClick();
        }

        void answerNo() { dynamic_cast<juce::Button&> (*find (*dialog(), "dialog.cancel")).onClick(); }

        // The name stored inside a file, which can differ from its file name. For a file that
        // cannot be read it gives the problem in brackets, so a failed comparison also tells why.
        juce::String nameInFile (const juce::String& path) const
        {
            const auto reading = UserPresetFile::read (presets.root.getChildFile (path));
            return reading.preset ? reading.preset->name : "(" + reading.problem + ")";
        }

        // Constructed before SetUp opens the editor and destroyed after TearDown has closed it, so
        // the editor never outlives its folder.
        const EmptyPresetFolder presets;
    };

    // What ends the menu's commands that ask something first, and a name cut short.
    const juce::String ellipsis = juce::String::charToString (0x2026);

    // Names an input and a wet level besides the sound, so that "Keep levels" has something to
    // hold back.
    const ValuesByID slapback { { ID::rpin6, 4.0f }, { ID::feedback, 0.3f }, { ID::wetLevel, -6.0f }, { ID::inputLevel, 3.0f } };
    const ValuesByID drone { { ID::feedback, 1.4f }, { ID::c3, 40.0f }, { ID::dryLevel, -96.0f } };

    // Compares every parameter in the table, not just those listed: one that the preset leaves out
    // must be at its fresh value, not at what was set before.
    void expectValues (PT2399EffectDSMProcessor& processor, const ValuesByID& values, const juce::String& what)
    {
        const auto expected = freshValuesWith (values);
        for (size_t i = 0; i < parameterTable.size(); ++i)
            EXPECT_NEAR (getParameter (processor, parameterTable[i].id), expected[i], 1.0e-4f) << what << ": " << parameterTable[i].id;
    }
}

TEST_F (EditorUserPresets, ListsTheFactoryPresetsThenTheUsersWithSubfoldersThenTheCommands)
{
    presets.write ("b.kestrelpreset", "Slapback", slapback);
    presets.write ("Long/drone.kestrelpreset", "Drone", drone);
    presets.root.getChildFile ("Empty").createDirectory();
    // The root element is never closed, so the reader fails on the XML before the value "lots"
    // matters.
    presets.root.getChildFile ("Broken.kestrelpreset").replaceWithText ("<PT2399DSM_PARAMS><PARAM id=\"C3\" value=\"lots\"/>");

    juce::StringArray lines;
    // A std::function rather than auto, because the lambda calls itself for submenus and needs a
    // name with a known type.
    const std::function<void (const juce::PopupMenu&, const juce::String&)> describe =
        [&] (const juce::PopupMenu& menu, const juce::String& indent)
    {
        // Not recursive here: each submenu is described by its own call, which is what gives its
        // lines the deeper indent.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            auto line = indent + (item.isSeparator ? "--" : item.text);

            // An unreadable preset draws itself with a custom component, so its text and its
            // reason come from there and replace the item's own text.
            if (auto* unreadable = dynamic_cast<UnreadableMenuItem*> (item.customComponent.get()))
                line = indent + unreadable->getText() + " [" + unreadable->getTooltip() + "]";
            if (! item.isEnabled && ! item.isSeparator)
                line << " (off)";
            if (item.isTicked)
                line << " (ticked)";

            lines.add (line);
            if (item.subMenu != nullptr)
                describe (*item.subMenu, indent + "  ");
        }
    };
    describe (selector().createMenu(), {});

    // Subfolders come before loose presets, and Slapback is listed by its name though its file is
    // b.kestrelpreset. With a factory preset current, there is no file to save, rename or delete,
    // so those three are off.
    const juce::String expected[] {
        "KESTREL (ticked)",
        "NO-INPUT MIXER",
        "PT2399",
        "--",
        "Empty",
        "  (empty) (off)",
        "Long",
        "  Drone",
        "Broken (unreadable) [Broken.kestrelpreset: the file is not XML (unmatched tags)]",
        "Slapback",
        "--",
        "Save as" + ellipsis,
        "Save (off)",
        "Rename" + ellipsis + " (off)",
        "Delete" + ellipsis + " (off)",
        "--",
        "Show folder",
        "Keep levels",
    };
    EXPECT_EQ (lines, juce::StringArray (expected, (int) std::size (expected)));
}

TEST_F (EditorUserPresets, SaysSoWhenThereAreNoneOfTheUsersOwn)
{
    const auto menu = selector().createMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    // Three factory presets and a separator take four steps; the fifth lands on the line under
    // test.
    for (int i = 0; i < 5; ++i)
        it.next();

    EXPECT_EQ (it.getItem().text, "No presets of your own yet");
    EXPECT_FALSE (it.getItem().isEnabled);
}

TEST_F (EditorUserPresets, StepsThroughTheFactoryPresetsThenTheUsersInMenuOrder)
{
    presets.write ("b.kestrelpreset", "Slapback", slapback);
    presets.write ("Long/drone.kestrelpreset", "Drone", drone);
    // An empty file is unreadable, so neither button may stop at it.
    presets.root.getChildFile ("Broken.kestrelpreset").replaceWithText ("");

    auto& next = part<juce::Button> ("nextPreset");
    auto& previous = part<juce::Button> ("previousPreset");

    // Five presets can be applied, so five clicks go once round and end on KESTREL, where the
    // other direction starts.
    for (const auto& [button, names] : { std::pair { &next, "NO-INPUT MIXER, PT2399, Drone, Slapback, KESTREL" },
                                         std::pair { &previous, "Slapback, Drone, PT2399, NO-INPUT MIXER, KESTREL" } })
    {
        juce::StringArray shown;
        for (int i = 0; i < 5; ++i)
        {
            button->onClick();
            shown.add (shownName());

            if (shownName() == "Drone")
                expectValues (processor, drone, "Drone");
            if (shownName() == "Slapback")
                expectValues (processor, slapback, "Slapback");
        }

        EXPECT_EQ (shown.joinIntoString (", "), names);
    }

    // A preset chosen from the menu steps on from its place.
    choose ("Drone");
    next.onClick();
    EXPECT_EQ (shownName(), "Slapback");
    // The index counts factory presets only; with one of the user's presets current it is -1.
    EXPECT_EQ (selector().getCurrentPreset(), -1);
}

TEST_F (EditorUserPresets, MarksTheNameOnceAParameterMovesAndSavingClearsIt)
{
    presets.write ("slapback.kestrelpreset", "Slapback", slapback);
    choose ("Slapback");
    EXPECT_EQ (shownName(), "Slapback");

    // The synchronous notification carries the change to the parameter and the label before the
    // next line looks.
    slider (ID::feedback).setValue (0.9, juce::sendNotificationSync);
    EXPECT_EQ (shownName(), "Slapback*");

    choose ("Save");
    EXPECT_EQ (shownName(), "Slapback");
    // Reads the file again, so this proves what was written rather than what the editor remembers.
    EXPECT_NEAR (UserPresetFile::read (presets.root.getChildFile ("slapback.kestrelpreset")).preset->values.at (ID::feedback), 0.9, 1.0e-6);

    // A host's automation counts as well; so do the factory presets' names, and back where it was, the mark goes.
    setParameter (processor, ID::c6, 50.0f);
    EXPECT_EQ (shownName(), "Slapback*");
    selector().applyPreset (1);
    EXPECT_EQ (shownName(), "NO-INPUT MIXER");
    // Noted before the move, so that the value can be put back exactly. The mark depends on
    // comparing values, not on whether something was touched.
    const auto wet = getParameter (processor, ID::wetLevel);
    setParameter (processor, ID::wetLevel, -3.0f);
    EXPECT_EQ (shownName(), "NO-INPUT MIXER*");
    setParameter (processor, ID::wetLevel, wet);
    EXPECT_EQ (shownName(), "NO-INPUT MIXER");

    // A name too long for the label is cut short, and keeps its mark.
    const auto longName = juce::String::repeatedString ("Very long name ", 20);
    // Twenty times fifteen characters makes 300, far more than the label can show.
    presets.write ("long.kestrelpreset", longName);
    choose (longName);
    EXPECT_TRUE (shownName().endsWith (ellipsis)) << shownName();
    setParameter (processor, ID::c6, 60.0f);
    // The mark comes after the ellipsis, so cutting the name must not cut off the star.
    EXPECT_TRUE (shownName().startsWith ("Very long name") && shownName().endsWith (ellipsis + "*")) << shownName();
}

TEST_F (EditorUserPresets, KeepsTheLevelsWhenAskedAndRemembersItForNewEditors)
{
    presets.write ("slapback.kestrelpreset", "Slapback", slapback);
    // All three levels differ from what Slapback would give: it sets the input to 3 and the wet
    // level to -6, and leaves the dry level fresh.
    setParameter (processor, ID::inputLevel, -3.0f);
    setParameter (processor, ID::dryLevel, 6.0f);
    setParameter (processor, ID::wetLevel, -96.0f);

    choose ("Keep levels");
    // A newly made preferences object has to load the choice from storage, as another editor
    // would.
    EXPECT_TRUE (EditorPreferences().loadKeepLevels());
    choose ("Slapback");

    // Delay and feedback come from the preset, the three levels from before it was chosen.
    expectValues (
        processor,
        { { ID::rpin6, 4.0f }, { ID::feedback, 0.3f }, { ID::inputLevel, -3.0f }, { ID::dryLevel, 6.0f }, { ID::wetLevel, -96.0f } },
        "levels kept");

    // A new editor keeps them too, until the switch is off again.
    editor = std::make_unique<PT2399EffectEditor> (processor);
    const auto menu = selector().createMenu();
    auto ticked = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ticked = ticked || (it.getItem().text == "Keep levels" && it.getItem().isTicked);
    EXPECT_TRUE (ticked);

    // The same entry switches it off again; now the preset's own levels apply.
    choose ("Keep levels");
    choose ("Slapback");
    expectValues (processor, slapback, "levels from the preset");
    EXPECT_FALSE (EditorPreferences().loadKeepLevels());
}

TEST_F (EditorUserPresets, SavesAsANewPresetAndAsksBeforeReplacingAFile)
{
    setParameter (processor, ID::feedback, 1.1f);
    choose ("Save as" + ellipsis);
    ASSERT_NE (dialog(), nullptr);

    // No name, no preset.
    answerYes();
    ASSERT_NE (dialog(), nullptr);

    answerYes ("Dub/Tape");
    EXPECT_EQ (dialog(), nullptr);
    // The slash cannot be in a file name and becomes an underscore, while the name inside the file
    // keeps it.
    EXPECT_EQ (nameInFile ("Dub_Tape.kestrelpreset"), "Dub/Tape");
    EXPECT_EQ (shownName(), "Dub/Tape");

    // Another name that makes the same file name: asked, and kept when the answer is no.
    setParameter (processor, ID::feedback, 0.2f);
    choose ("Save as" + ellipsis);
    answerYes ("Dub_Tape");
    ASSERT_NE (dialog(), nullptr);
    EXPECT_TRUE (dialogMessage().contains ("already holds the preset \"Dub/Tape\". Replace it?")) << dialogMessage();
    answerNo();
    EXPECT_EQ (nameInFile ("Dub_Tape.kestrelpreset"), "Dub/Tape");
    EXPECT_EQ (shownName(), "Dub/Tape*");

    choose ("Save as" + ellipsis);
    // The first answer gives the name, the second agrees to replace the file.
    answerYes ("Dub_Tape");
    answerYes();
    EXPECT_EQ (nameInFile ("Dub_Tape.kestrelpreset"), "Dub_Tape");
    EXPECT_EQ (shownName(), "Dub_Tape");
    // One entry in the folder: replacing leaves no second preset and no temporary file behind.
    EXPECT_EQ (presets.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (EditorUserPresets, RenamesAndDeletesOnlyAfterAsking)
{
    presets.write ("Sub/slapback.kestrelpreset", "Slapback", slapback);
    presets.write ("Sub/other.kestrelpreset", "Other");
    choose ("Slapback");
    // Slapback says nothing of C3, whose fresh value is 100, so 150 is a change that only the
    // editor holds.
    slider (ID::c3).setValue (150.0, juce::sendNotificationSync);

    // Renaming keeps the preset's values and its folder, and the mark of a change not saved.
    choose ("Rename" + ellipsis);
    answerYes ("Short slap");
    EXPECT_EQ (shownName(), "Short slap*");
    EXPECT_FALSE (presets.root.getChildFile ("Sub/slapback.kestrelpreset").exists());
    EXPECT_EQ (nameInFile ("Sub/Short slap.kestrelpreset"), "Short slap");
    // Still 100, not 150: renaming carries over the file's values and does not save the knobs'
    // positions on the way.
    EXPECT_EQ (UserPresetFile::read (presets.root.getChildFile ("Sub/Short slap.kestrelpreset")).preset->values.at (ID::c3), 100.0);

    // Onto another preset's file: asked first.
    choose ("Rename" + ellipsis);
    // Gives the file name other.kestrelpreset, which the preset "Other" in the same subfolder
    // already has.
    answerYes ("other");
    EXPECT_TRUE (dialogMessage().contains ("Replace it?"));
    answerNo();
    EXPECT_EQ (nameInFile ("Sub/other.kestrelpreset"), "Other");

    choose ("Delete" + ellipsis);
    EXPECT_TRUE (dialogMessage().contains ("Delete the preset \"Short slap\"?")) << dialogMessage();
    answerNo();
    EXPECT_TRUE (presets.root.getChildFile ("Sub/Short slap.kestrelpreset").exists());

    choose ("Delete" + ellipsis);
    answerYes();
    EXPECT_FALSE (presets.root.getChildFile ("Sub/Short slap.kestrelpreset").exists());
    EXPECT_EQ (shownName(), "KESTREL");
    EXPECT_EQ (selector().getCurrentPreset(), 0);
    // Deleting falls back to the first factory preset's name but moves no parameter: C3 stays at
    // 150.
    EXPECT_NEAR (getParameter (processor, ID::c3), 150.0f, 1.0e-3f);
}

TEST_F (EditorUserPresets, NeverAppliesAFileThatCannotBeRead)
{
    presets.write ("slapback.kestrelpreset", "Slapback", slapback);
    const auto menu = selector().createMenu();
    // The ID is taken while the file is still good. choose() would build a new menu, in which the
    // damaged file is no longer an entry called Slapback.
    int slapbackItem = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Slapback")
            slapbackItem = it.getItem().itemID;

    // Damaged after the menu listed it.
    presets.root.getChildFile ("slapback.kestrelpreset")
        .replaceWithText ("<PT2399DSM_PARAMS><PARAM id=\"RPIN6\" value=\"NaN\"/></PT2399DSM_PARAMS>");
    // Moves a value off the preset, so that resetting to defaults would also be noticed.
    setParameter (processor, ID::feedback, 0.7f);
    const auto before = allValues (processor);

    selector().handleMenuChoice (slapbackItem);
    EXPECT_EQ (allValues (processor), before);
    EXPECT_EQ (shownName(), "KESTREL*");
    ASSERT_NE (dialog(), nullptr);
    EXPECT_TRUE (dialogMessage().contains ("the value of RPIN6, \"NaN\", is no number. Nothing was changed.")) << dialogMessage();
    answerYes();
    EXPECT_EQ (dialog(), nullptr);

    // Listed as unreadable, it is no stop for the buttons.
    part<juce::Button> ("previousPreset").onClick();
    // Going back from KESTREL wraps to the end of the list, where Slapback would have been; the
    // last readable preset is now PT2399.
    EXPECT_EQ (shownName(), "PT2399");
}

TEST_F (EditorUserPresets, SaysWhyAPresetCannotBeSavedAndLosesNothing)
{
    // Where the folder should be, there is a file.
    ASSERT_TRUE (presets.root.getParentDirectory().createDirectory());
    // A file at the folder's own path makes it impossible to create the folder, so saving must
    // fail.
    ASSERT_TRUE (presets.root.replaceWithText ("in the way"));
    setParameter (processor, ID::feedback, 0.7f);
    const auto before = allValues (processor);

    choose ("Save as" + ellipsis);
    answerYes ("Anything");
    ASSERT_NE (dialog(), nullptr);
    EXPECT_TRUE (
        dialogMessage().contains ("cannot be saved: " + presets.root.getFullPathName() + " is a file, not a folder. Nothing was changed."))
        << dialogMessage();
    answerYes();

    EXPECT_EQ (allValues (processor), before);
    // The file in the way is left as it was, neither replaced nor removed.
    EXPECT_EQ (presets.root.loadFileAsString(), "in the way");
    EXPECT_EQ (shownName(), "KESTREL*");
}

TEST_F (EditorUserPresets, SeesWhatAnotherInstanceSaved)
{
    // Another instance of the plug-in, in the same process or another, has its editor open.
    PT2399EffectDSMProcessor other;
    // Declared after its processor, so it is destroyed first. part() only searches the fixture's
    // editor, hence the lookups with find() below.
    PT2399EffectEditor otherEditor (other);
    auto& otherSelector = dynamic_cast<PresetSelector&> (*find (otherEditor, "presets"));
    // Gives the entry's item ID, or 0 when the menu has no such text.
    const auto otherMenuHas = [&otherSelector] (const juce::String& text)
    {
        const auto menu = otherSelector.createMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().text == text)
                return it.getItem().itemID;
        return 0;
    };

    // Also makes the other editor build its menu once before the save, so a list kept from then
    // would show up as stale below.
    EXPECT_EQ (otherMenuHas ("Shared drone"), 0);

    // All other parameters are still fresh, so what is saved equals the drone values that are
    // checked at the end.
    for (const auto& [id, value] : drone)
        setParameter (processor, id.toRawUTF8(), value);
    choose ("Save as" + ellipsis);
    answerYes ("Shared drone");

    const auto item = otherMenuHas ("Shared drone");
    ASSERT_NE (item, 0);
    otherSelector.handleMenuChoice (item);
    expectValues (other, drone, "the other instance");
    EXPECT_EQ (dynamic_cast<juce::Label&> (*find (otherEditor, "presetName")).getText(), "Shared drone");
}

TEST_F (EditorUserPresets, OffersTheMenuFromTheBandsStripOpenOrFolded)
{
    auto& menuSwitch = part<juce::Button> ("presetMenu");
    auto& band = part<ControlBand> ("band");

    for (const auto open : { true, false })
    {
        band.showOpen (open);
        EXPECT_TRUE (menuSwitch.isVisible());
        EXPECT_EQ (menuSwitch.getParentComponent(), &band);
        EXPECT_EQ (menuSwitch.getRight(), band.getWidth() - 8);
        // Holds for the open band too: the button stays within the strip that remains when folded,
        // so folding never hides it.
        EXPECT_LE (menuSwitch.getBottom(), ControlBand::foldedHeight);
    }
}
