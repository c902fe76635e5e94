/*
 * Checks that the editor's preferences survive being written and read back, and that a missing,
 * damaged or unwritable file gives the usual values instead of an error. The tests on
 * EditorPreferences work on a file in a temporary folder and mostly read through a new object, so
 * that a value has to come from the disk. The test of the default folders changes environment
 * variables of the whole process and puts them back.
 */
#include "editor/EditorPreferences.h"
#include "presets/UserPresetFolder.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>

namespace
{
    /** A folder of its own for each test, removed afterwards. */
    class EditorPreferencesTest : public ::testing::Test
    {
    protected:
        // Makes just the outer folder. The KESTREL folder inside it stays missing, so that saving
        // has to create it. If this fails, the test body does not run.
        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
        void TearDown() override { folder.deleteRecursively(); }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kestrel-zoom", {});
        // Built from folder, so it has to be declared after it: members are initialised in the
        // order of their declaration.
        const juce::File file = folder.getChildFile ("KESTREL").getChildFile ("preferences.xml");
    };
}

TEST_F (EditorPreferencesTest, RoundTripsEveryZoomInAFolderItMakes)
{
    const EditorPreferences preference (file);
    EXPECT_EQ (preference.loadZoom(), 100);

    // 100 comes after 200 on purpose: a zoom equal to the default must still replace the one saved
    // before.
    for (const auto percent : { 125, 200, 100, 175, 150 })
    {
        ASSERT_TRUE (preference.saveZoom (percent));
        EXPECT_EQ (EditorPreferences (file).loadZoom(), percent);
    }

    // Moved into place whole: nothing else is left beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (EditorPreferencesTest, ReadsADamagedFileAsNoZoomAndReplacesIt)
{
    // Some of these are well-formed XML with an unusable zoom: 137 is a number, yet it reads as
    // 100 because it is not a zoom the preferences accept.
    const char* damaged[] {
        "",
        "not xml at all",
        "<KESTREL_PREFERENCES zoom=\"1",
        "<KESTREL_PREFERENCES zoom=\"137\"/>",
        "<KESTREL_PREFERENCES zoom=\"abc\"/>",
        "<KESTREL_PREFERENCES zoom=\"-150\"/>",
        "<KESTREL_PREFERENCES/>",
        "<SOMETHING_ELSE zoom=\"150\"/>",
        "\x89PNG\r\n\x1a\n\x00\x00",
        // What JUCE's parser must not see: it loops for ever on the first and reads past the end of the second.
        "<KESTREL_PREFERENCES zoom=\"150\">text<?pi?></KESTREL_PREFERENCES>",
        "<KESTREL_PREFERENCES zoom=\"150\" name=\"\xc3\"/>",
    };

    for (const auto* content : damaged)
    {
        // The first round has no such folder yet; in later rounds it exists already, which also
        // counts as success.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (content, std::strlen (content)));
        EXPECT_EQ (EditorPreferences (file).loadZoom(), 100) << content;

        // The damage must not block saving: the file is replaced, and the next read finds 175.
        EXPECT_TRUE (EditorPreferences (file).saveZoom (175)) << content;
        EXPECT_EQ (EditorPreferences (file).loadZoom(), 175) << content;
    }
}

TEST_F (EditorPreferencesTest, KeepsWhateverElseTheFileHolds)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<KESTREL_PREFERENCES zoom=\"125\" theme=\"dark\"><recent name=\"a\"/></KESTREL_PREFERENCES>"));

    ASSERT_TRUE (EditorPreferences (file).saveZoom (200));

    // Parsed here directly and not through EditorPreferences, which has no call in this test for
    // the theme or the recent entry.
    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getIntAttribute ("zoom"), 200);
    EXPECT_EQ (root->getStringAttribute ("theme"), "dark");
    EXPECT_NE (root->getChildByName ("recent"), nullptr);
}

TEST_F (EditorPreferencesTest, ReportsAFileItCannotWrite)
{
    // Where the folder should be there is a file.
    ASSERT_TRUE (file.getParentDirectory().replaceWithText ("in the way"));

    const EditorPreferences preference (file);
    EXPECT_FALSE (preference.saveZoom (150));
    // Still 100 and not 150: the object does not remember a zoom that it failed to save.
    EXPECT_EQ (preference.loadZoom(), 100);
}

TEST (UserFolders, FollowTheXdgVariablesWhenTheyHoldAnAbsolutePath)
{
    const struct
    {
        const char* variable;
        juce::File (*location)();
        const char* below;
        const char* fallback;
    } folders[] {
        { "XDG_CONFIG_HOME", EditorPreferences::defaultFile, "KESTREL/preferences.xml", "~/.config" },
        { "XDG_DATA_HOME", UserPresetFolder::defaultLocation, "KESTREL/Presets", "~/.local/share" },
    };

    for (const auto& folder : folders)
    {
        const auto* previous = std::getenv (folder.variable);
        // The text is copied before the variable is changed, because setenv may invalidate what
        // getenv returned. After that, previous only tells whether the variable was set at all.
        const juce::String kept (previous != nullptr ? previous : "");

        setenv (folder.variable, "/some/where", 1);
        EXPECT_EQ (folder.location().getFullPathName(), "/some/where/" + juce::String (folder.below));

        // Unset, empty or not an absolute path, it is the fallback.
        const auto fallback = juce::File (folder.fallback).getChildFile (folder.below).getFullPathName();
        for (const auto* notAFolder : { "relative/path", "" })
        {
            setenv (folder.variable, notAFolder, 1);
            EXPECT_EQ (folder.location().getFullPathName(), fallback) << folder.variable << "=" << notAFolder;
        }
        unsetenv (folder.variable);
        EXPECT_EQ (folder.location().getFullPathName(), fallback) << folder.variable;

        // A variable that was not set before stays unset, as the line above left it. Without this,
        // later tests in the same process would see the changed folder.
        if (previous != nullptr)
            setenv (folder.variable, kept.toRawUTF8(), 1);
    }
}

TEST_F (EditorPreferencesTest, KeepsEachSwitchAndReadsADamagedFileAsItsUsualState)
{
    // Pointers to member functions let one loop run the same steps on both switches, whose usual
    // states are opposite: the band is open, levels are not kept.
    const struct
    {
        const char* what;
        bool (EditorPreferences::*load)() const;
        bool (EditorPreferences::*save) (bool) const;
        bool usual;
        const char* damaged;
    } switches[] {
        { "band open", &EditorPreferences::loadBandOpen, &EditorPreferences::saveBandOpen, true, "<KESTREL_PREFERENCES band=\"sideways\"" },
        { "keep levels", &EditorPreferences::loadKeepLevels, &EditorPreferences::saveKeepLevels, false,
          "<KESTREL_PREFERENCES keepLevels=\"1" },
    };

    for (const auto& s : switches)
    {
        // The second switch must not find the file the first one left damaged.
        file.deleteFile();
        const EditorPreferences preferences (file);
        EXPECT_EQ ((preferences.*s.load)(), s.usual) << s.what;

        // Saved first, to show that writing a switch leaves the zoom in the file.
        ASSERT_TRUE (preferences.saveZoom (150));
        // The opposite of the usual state is saved, as a save that did nothing would otherwise go
        // unnoticed.
        ASSERT_TRUE ((preferences.*s.save) (! s.usual));
        EXPECT_EQ ((EditorPreferences (file).*s.load)(), ! s.usual) << s.what;
        EXPECT_EQ (EditorPreferences (file).loadZoom(), 150) << s.what;

        ASSERT_TRUE ((preferences.*s.save) (s.usual));
        EXPECT_EQ ((EditorPreferences (file).*s.load)(), s.usual) << s.what;

        ASSERT_TRUE (file.replaceWithText (s.damaged));
        EXPECT_EQ ((EditorPreferences (file).*s.load)(), s.usual) << s.what;
    }
}
