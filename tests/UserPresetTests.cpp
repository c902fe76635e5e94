/*
 * Checks user presets end to end: a processor's parameters written to a file, read back, applied
 * to another processor, and listed, found or renamed in a folder. Reading a file gives either a
 * preset or a problem text, so tests assert that there is a preset before they look inside it. A
 * preset carries plain values by parameter ID, and applying it moves the processor's parameters,
 * which a listener can follow as a host would. The tests write real files, and the folder tests
 * expect UserPresetFolder to look in the root of the EmptyPresetFolder they hold.
 */
#include "PresetTestFolder.h"
#include "presets/Preset.h"

#include <sys/stat.h>

using namespace TestHelpers;

namespace
{
    namespace ID = ParameterIDs;

    /** Every parameter away from its default, as far as its range allows. */
    void setAwayFromDefaults (PT2399EffectDSMProcessor& processor)
    {
        // These are normalised values on opposite sides of the middle, so before any snapping to
        // steps each parameter moves by at least 0.29. A switch that is off at 0 gets 0.83, which
        // rounds to on; one that is on at 1 gets 0.21, which rounds to off.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.83f : 0.21f);
    }

    /** A file of this text in a folder that goes afterwards. */
    class PresetFileTest : public ::testing::Test
    {
    protected:
        // getNonexistentChildFile only picks a free name, so the folder has to be made here.
        // GoogleTest builds a new fixture for each test, so no two tests share files.
        PresetFileTest() { folder.createDirectory(); }
        ~PresetFileTest() override { folder.deleteRecursively(); }

        // The bytes come as a std::string so that zeros and invalid UTF-8 reach the disk
        // unchanged. The stream flushes as it goes out of scope on return, so the caller can read
        // the file at once.
        juce::File fileWith (const std::string& bytes, const juce::String& name = "test.kestrelpreset") const
        {
            // Written directly: JUCE would delete a file it is asked to replace with nothing.
            const auto file = folder.getChildFile (name);
            // A FileOutputStream opens an existing file at its end. Without the deletion, a second
            // call with the same name would append to the first call's bytes.
            file.deleteFile();
            juce::FileOutputStream out (file);
            EXPECT_TRUE (out.write (bytes.data(), bytes.size()));
            return file;
        }

        const juce::File folder =
            juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kestrel-presets", {});
    };

    /** Records what a host hears of the parameters: gestures and changes, by parameter index. */
    struct HostEar : juce::AudioProcessorListener
    {
        // The new value is dropped: the tests read values from the processor afterwards, and this
        // list holds just which parameter was touched and in what order.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ({ index, 'c' }); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ index, 'b' }); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ index, 'e' }); }
        // The listener interface requires this one too. Leaving it empty keeps changes other than
        // the parameters' out of the list.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<std::pair<int, char>> events;
    };
}

// The saved state is loaded into one processor and written as a preset, which is then checked
// twice: as XML against the literal below, and as values once applied to a second processor.
TEST_F (PresetFileTest, RoundTripsEveryParameterInTheSavedStatesForm)
{
    // The values of tests/fixtures/every-parameter-moved.state, every parameter away from its default.
    PT2399EffectDSMProcessor original;
    juce::MemoryBlock state;
    ASSERT_TRUE (juce::File (KESTREL_TEST_FIXTURES).getChildFile ("every-parameter-moved.state").loadFileAsData (state));
    original.setStateInformation (state.getData(), (int) state.getSize());

    const auto file = folder.getChildFile ("Every knob.kestrelpreset");
    ASSERT_TRUE (UserPresetFile::write (file, "Every knob", original.parameters).wasOk());

    // The parameters as that saved state writes them, and the name.
    const auto expected = juce::parseXML (
        R"(<PT2399DSM_PARAMS presetName="Every knob"><PARAM id="BOOST_ACTIVATED" value="1.0"/><PARAM id="BRIGHTNESS" value="64.0"/>)"
        R"(<PARAM id="C3" value="68.5"/><PARAM id="C6" value="33.29999923706055"/><PARAM id="DELAY_SYNC" value="10.0"/>)"
        R"(<PARAM id="DRY_LEVEL" value="2.5"/><PARAM id="DUCK" value="40.0"/>)"
        R"(<PARAM id="FEEDBACK" value="0.7499999403953552"/><PARAM id="FEEDBACK_HPF" value="150.0"/>)"
        R"(<PARAM id="GLIDE" value="350.0"/><PARAM id="INPUT_LEVEL" value="-4.5"/><PARAM id="MOD_DEPTH" value="42.0"/>)"
        R"(<PARAM id="MOD_RATE" value="2.349999904632568"/><PARAM id="MOD_SHAPE" value="3.0"/><PARAM id="MOD_SPREAD" value="135.0"/>)"
        R"(<PARAM id="OVERSAMPLE" value="3.0"/><PARAM id="PASSTHROUGH" value="1.0"/><PARAM id="RPIN6" value="37.25"/>)"
        R"(<PARAM id="STEREO_MODE" value="2.0"/><PARAM id="TAP" value="1.0"/><PARAM id="TRAILS" value="1.0"/>)"
        R"(<PARAM id="WET_LEVEL" value="-7.0"/><PARAM id="FEEDBACK_LPF" value="3200.0"/><PARAM id="HOLD" value="1.0"/></PT2399DSM_PARAMS>)");
    const auto presetXml = juce::parseXML (file);
    ASSERT_NE (presetXml, nullptr);
    // False means that the order of attributes counts as well, id before value. Child elements are
    // compared in sequence and values as text, so a number written with fewer digits would fail
    // here.
    EXPECT_TRUE (presetXml->isEquivalentTo (expected.get(), false)) << presetXml->toString();

    const auto reading = UserPresetFile::read (file);
    ASSERT_TRUE (reading.preset.has_value()) << reading.problem;
    EXPECT_EQ (reading.preset->name, "Every knob");

    PT2399EffectDSMProcessor copy;
    reading.preset->apply (copy, Preset::Gestures::each, Preset::Levels::take);
    // Compared exactly, without the tolerance of sameValues: the digits in the file must bring
    // back the very same floats.
    EXPECT_EQ (allValues (copy), allValues (original));

    // Written through a temporary file: nothing but the preset is left.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counting hidden files as well catches a temporary file left under a dotted name.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (PresetFileTest, NamesAPresetWithoutANameAfterItsFile)
{
    // The root has no presetName, so the name has to come from the file name without its
    // extension. One entry is enough for a preset; the other parameters may be missing.
    const auto reading = UserPresetFile::read (
        fileWith (R"(<?xml version="1.0" encoding="UTF-8"?><PT2399DSM_PARAMS><PARAM id="FEEDBACK" value="1.25"/></PT2399DSM_PARAMS>)",
                  "Hand made.kestrelpreset"));
    ASSERT_TRUE (reading.preset.has_value()) << reading.problem;
    EXPECT_EQ (reading.preset->name, "Hand made");
    EXPECT_EQ (reading.preset->values.at (ID::feedback), 1.25);
}

TEST_F (PresetFileTest, ReadsAFileThatIsNoPresetAsAProblemWithItsReason)
{
    std::string huge = "<PT2399DSM_PARAMS presetName=\"huge\">";
    // Stops at the first entry that passes the limit. The entries are valid and the root is closed
    // below, so size is the one thing wrong with this file.
    while (huge.size() <= (size_t) UserPresetFile::maxBytes)
        huge += "<PARAM id=\"FEEDBACK\" value=\"0.5\"/>";
    huge += "</PT2399DSM_PARAMS>";

    const struct
    {
        const char* what;
        // A std::string rather than a char pointer, because the image has zero bytes: its 16 is
        // the full length, where a plain literal would end after the first 8 bytes.
        std::string bytes;
        // A part of the expected problem text, not the whole. A file cut inside its root tag is
        // told apart from one cut in a later tag: the first is "cut short", the second "not XML".
        const char* reason;
    } cases[] {
        { "empty", "", "empty" },
        { "no XML", "echo echo echo", "not XML" },
        { "cut short", "<PT2399DSM_PARAMS><PARAM id=\"C3\" val", "not XML" },
        { "cut short in its first tag", "<PT2399DSM_PARAMS presetName=\"Cut\"", "cut short" },
        { "foreign XML", "<KESTREL_PREFERENCES zoom=\"150\"/>", "root element is KESTREL_PREFERENCES" },
        { "a value that is no number", "<PT2399DSM_PARAMS><PARAM id=\"C3\" value=\"abc\"/></PT2399DSM_PARAMS>",
          "C3, \"abc\", is no number" },
        { "an infinite value", "<PT2399DSM_PARAMS><PARAM id=\"C3\" value=\"inf\"/></PT2399DSM_PARAMS>", "is no number" },
        { "a value missing", "<PT2399DSM_PARAMS><PARAM id=\"C3\"/></PT2399DSM_PARAMS>", "is no number" },
        { "an entry without a parameter", "<PT2399DSM_PARAMS><PARAM value=\"1\"/></PT2399DSM_PARAMS>", "names no parameter" },
        { "not UTF-8", "<PT2399DSM_PARAMS presetName=\"\xff\xfe\"/>", "not UTF-8" },
        { "a processing instruction inside", "<PT2399DSM_PARAMS>x<?pi ?></PT2399DSM_PARAMS>", "processing instruction" },
        { "an image", std::string ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not UTF-8" },
        { "huge", huge, "larger than 64 KB" },
    };

    for (const auto& c : cases)
    {
        const auto reading = UserPresetFile::read (fileWith (c.bytes));
        EXPECT_FALSE (reading.preset.has_value()) << c.what;
        EXPECT_TRUE (reading.problem.contains (c.reason)) << c.what << ": " << reading.problem;
    }

    // Neither a folder nor a pipe is opened as a preset.
    const auto pipe = folder.getChildFile ("pipe.kestrelpreset");
    // Opening a pipe to read blocks until something opens it to write, so a reader that did not
    // look at the file's type first would hang the test here instead of failing it.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (UserPresetFile::read (pipe).problem.contains ("not a plain file"));
    EXPECT_TRUE (UserPresetFile::read (folder).problem.contains ("not a plain file"));
}

TEST (UserPresetFileNames, AreSafeWhateverTheName)
{
    const auto emoji = juce::String::fromUTF8 ("\xf0\x9f\x8e\x9b");   // four bytes of UTF-8 each
    const auto accented = juce::String::fromUTF8 ("\xc3\xa9");        // two

    const struct
    {
        // The expected file name stands without its extension. The three long names fit a cap of
        // 100 characters and 200 bytes of UTF-8: 100 of "a" take 100 bytes, 100 accented letters
        // take 200, and 50 emoji take 200. Device names get an underscore whatever their case or
        // extension, but a longer word such as "Console" does not.
        juce::String name, fileName;
    } cases[] {
        { "Warm slapback", "Warm slapback" },
        { "Dub/Tape\\Echo", "Dub_Tape_Echo" },
        { "../../etc/passwd", "_.._etc_passwd" },
        { ".hidden", "hidden" },
        { "...", "Preset" },
        { "", "Preset" },
        { "   ", "Preset" },
        { "tab\there\nnew\x7f", "tab_here_new_" },
        { "Why? \"Because\" <a|b>: *", "Why_ _Because_ _a_b__ _" },
        { "trailing. . ", "trailing" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xe3\x82\xa8\xe3\x82\xb3\xe3\x83\xbc"),
          juce::String::fromUTF8 ("Caf\xc3\xa9 \xe3\x82\xa8\xe3\x82\xb3\xe3\x83\xbc") },
        { "CON", "_CON" },
        { "lpt1.mix", "_lpt1.mix" },
        { "COM0", "COM0" },
        { "Console", "Console" },
        { juce::String::repeatedString ("a", 300), juce::String::repeatedString ("a", 100) },
        { juce::String::repeatedString (accented, 300), juce::String::repeatedString (accented, 100) },
        { juce::String::repeatedString (emoji, 300), juce::String::repeatedString (emoji, 50) },
    };

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kestrel-names", {});
    ASSERT_TRUE (folder.createDirectory());
    PT2399EffectDSMProcessor processor;

    for (const auto& c : cases)
    {
        const auto fileName = UserPresetFile::fileNameFor (c.name);
        EXPECT_EQ (fileName, c.fileName + ".kestrelpreset") << c.name;

        // The file can be made, right in the folder, and keeps the name as it was given.
        const auto file = folder.getChildFile (fileName);
        // getChildFile resolves ".." and accepts absolute paths, so a name that kept its
        // separators could land elsewhere. "../../etc/passwd" loses its leading dots and has its
        // slashes replaced, which leaves a single path component.
        ASSERT_EQ (file.getParentDirectory(), folder) << c.name;
        // The name as given goes into the XML and only the file name is altered. "...", the empty
        // name and the blank one all map to the same file, so later cases also write over an
        // existing preset.
        ASSERT_TRUE (UserPresetFile::write (file, c.name, processor.parameters).wasOk()) << c.name;
        const auto reading = UserPresetFile::read (file);
        ASSERT_TRUE (reading.preset.has_value()) << c.name << ": " << reading.problem;
        // An empty name falls back to the file's, which is "Preset". The name of three spaces is
        // not empty and comes back as three spaces, although its file is called "Preset" too.
        EXPECT_EQ (reading.preset->name, c.name.isEmpty() ? "Preset" : c.name);
    }

    folder.deleteRecursively();
}

TEST (Presets, ApplyEveryParameterInAGestureOrWithoutAsAsked)
{
    PT2399EffectDSMProcessor source, target;
    // With the source away from its defaults and the target reset to them, a parameter that apply
    // misses shows up in the comparison of values.
    setAwayFromDefaults (source);
    Preset preset { "All", {} };
    for (const auto& row : parameterTable)
        preset.values[row.id] = getParameter (source, row.id);

    using Gestures = Preset::Gestures;
    using Levels = Preset::Levels;
    const struct
    {
        Gestures gestures;
        Levels levels;
    } cases[] { { Gestures::each, Levels::take }, { Gestures::each, Levels::keep }, { Gestures::none, Levels::take } };

    for (const auto& c : cases)
    {
        const auto keepLevels = c.levels == Levels::keep;

        // The target is shared by the cases, so it starts each one from the defaults. This comes
        // before the listener is added, or the reset would be among the recorded events.
        for (auto* parameter : target.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        HostEar ear;
        target.addListener (&ear);
        preset.apply (target, c.gestures, c.levels);
        // The processor keeps a bare pointer to the listener, which must be taken out before ear
        // is destroyed at the end of this pass.
        target.removeListener (&ear);

        // A host hears begin, change, end for each parameter, or the change alone without gestures.
        std::vector<std::pair<int, char>> expected;
        // Events are expected in the table's order, with a row's position serving as the
        // parameter's index. For index 4 with gestures that is (4, b), (4, c), (4, e), complete
        // before index 5 begins.
        for (int i = 0; i < numParameters; ++i)
        {
            // A kept level must be left alone entirely: not even an empty gesture may reach the
            // host.
            if (keepLevels && ParameterIDs::isLevel (parameterTable[(size_t) i].id))
                continue;

            if (c.gestures == Gestures::each)
                expected.insert (expected.end(), { { i, 'b' }, { i, 'c' }, { i, 'e' } });
            else
                expected.push_back ({ i, 'c' });
        }

        EXPECT_EQ (ear.events, expected) << "keep levels " << keepLevels;

        // Kept levels still hold the defaults of the reset above; the rest must equal the source
        // exactly.
        for (const auto& row : parameterTable)
            EXPECT_EQ (getParameter (target, row.id),
                       keepLevels && ParameterIDs::isLevel (row.id) ? row.defaultValue : getParameter (source, row.id))
                << row.id << ", keep levels " << keepLevels;
    }
}

TEST (UserPresets, SetWhatAnOlderPresetDoesNotNameToItsDefaultAndHoldValuesToTheRange)
{
    // A preset of the first release's parameters, which knew nothing of those that came later.
    Preset older { "Older", {} };
    // Feedback is given 7.0, beyond its range, and must end at the row's maximum. Wrapping the ID
    // in a juce::String makes the comparison one of text, not of pointers.
    for (const auto& row : parameterTable)
        if (row.versionHint == 1)
            older.values[row.id] = row.id == juce::String (ID::feedback) ? 7.0 : (double) row.defaultValue;

    PT2399EffectDSMProcessor processor;
    // Moved away first, so that parameters the preset does not name have to be set back actively;
    // on a fresh processor they would hold their defaults anyway.
    setAwayFromDefaults (processor);
    older.apply (processor, Preset::Gestures::each, Preset::Levels::take);

    for (const auto& row : parameterTable)
        EXPECT_EQ (getParameter (processor, row.id), row.id == juce::String (ID::feedback) ? row.maximum : row.defaultValue) << row.id;
}

TEST (UserPresetFolders, ListPresetsByNameWithSubfoldersFirstAndFindThemByName)
{
    const EmptyPresetFolder presets;
    // File names and preset names are made to disagree: this file sorts last by its own name, but
    // its preset "alpha" comes first among the root's.
    presets.write ("zeta.kestrelpreset", "alpha");
    presets.write ("b.kestrelpreset", "Beta 10");
    presets.write ("c.kestrelpreset", "Beta 9");
    presets.write ("Bass/deep.kestrelpreset", "Deep");
    presets.write ("ambient/Pads/wide.kestrelpreset", "Wide");
    presets.write (".hidden.kestrelpreset", "Hidden");
    presets.root.getChildFile ("notes.txt").replaceWithText ("not a preset");
    presets.root.getChildFile ("broken.kestrelpreset").replaceWithText ("<PT2399DSM_PARAMS");

    const UserPresetFolder folder;
    const auto listing = folder.list();
    ASSERT_EQ (listing.subfolders.size(), 2u);
    // Case is ignored in the order: compared by character codes, "Bass" would come before
    // "ambient".
    EXPECT_EQ (listing.subfolders[0].name, "ambient");
    EXPECT_EQ (listing.subfolders[0].subfolders[0].name, "Pads");
    EXPECT_EQ (listing.subfolders[1].name, "Bass");

    juce::StringArray order;
    for (const auto& entry : UserPresetFolder::inMenuOrder (listing))
        order.add (entry.name + (entry.isReadable() ? "" : "!"));
    // Subfolders are walked in depth before the presets beside them, so Wide comes up from
    // ambient/Pads first. Numbers sort by value, 9 before 10, and an unreadable file goes last
    // under its file name. The text file and the hidden preset do not appear.
    EXPECT_EQ (order.joinIntoString (", "), "Wide, Deep, alpha, Beta 9, Beta 10, broken!");

    // The search ignores case and reaches into subfolders.
    EXPECT_EQ (folder.find ("DEEP")->file, presets.root.getChildFile ("Bass/deep.kestrelpreset"));
    // An unreadable file can be found as well, so that its problem can be shown.
    ASSERT_TRUE (folder.find ("broken").has_value());
    EXPECT_EQ (folder.find ("broken")->problem, "the file holds XML that is cut short");
    EXPECT_FALSE (folder.find ("Hidden").has_value());
}

TEST (UserPresetFolders, SayWhyNothingCanBeSavedAndLoseNothing)
{
    const EmptyPresetFolder presets;

    // Missing: listed as empty, made when something is saved.
    EXPECT_TRUE (UserPresetFolder().list().problem.isEmpty());
    // Follows the listing because prepare makes the folder, and listing a missing one is the case
    // above.
    EXPECT_TRUE (UserPresetFolder().prepare().wasOk());
    EXPECT_TRUE (presets.root.isDirectory());

    // A file where the folder should be stays as it is.
    ASSERT_TRUE (presets.root.deleteRecursively());
    // With the folder gone, this puts a plain file at the same path. Listing must then report a
    // problem, unlike for a missing folder, and prepare must fail without replacing the file.
    ASSERT_TRUE (presets.root.replaceWithText ("in the way"));
    EXPECT_TRUE (UserPresetFolder().list().problem.isNotEmpty());
    EXPECT_TRUE (UserPresetFolder().prepare().getErrorMessage().contains ("is a file, not a folder"));
    EXPECT_EQ (presets.root.loadFileAsString(), "in the way");
}

TEST (UserPresetFolders, RenameKeepsWhatTheFileHolds)
{
    const EmptyPresetFolder presets;
    const auto file = presets.write ("Sub/old.kestrelpreset", "Old", { { ID::feedback, 1.5f } });

    // An entry of a newer build's parameter stays, though this build does not know it.
    auto xml = juce::parseXML (file);
    // The new element belongs to xml; this pointer is just for filling it in.
    auto* future = xml->createNewChildElement ("PARAM");
    future->setAttribute ("id", "FROM_THE_FUTURE");
    future->setAttribute ("value", 0.25);
    ASSERT_TRUE (xml->writeTo (file));

    // The slash becomes an underscore in the file name but stays in the stored preset name, and
    // the file remains in its subfolder.
    ASSERT_TRUE (UserPresetFolder::rename (file, "New/Name").wasOk());

    const auto renamed = presets.root.getChildFile ("Sub/New_Name.kestrelpreset");
    // Asked after the rename, when the old file is gone: the new path is worked out without the
    // old file having to exist.
    EXPECT_EQ (UserPresetFolder::renamedFile (file, "New/Name"), renamed);
    EXPECT_FALSE (file.exists());
    const auto reading = UserPresetFile::read (renamed);
    ASSERT_TRUE (reading.preset.has_value());
    EXPECT_EQ (reading.preset->name, "New/Name");
    EXPECT_EQ (reading.preset->values.at (ID::feedback), 1.5);
    // An unknown ID is kept among the values read, not rejected or dropped. 0.25 and 1.5 are exact
    // in binary, so plain equality holds.
    EXPECT_EQ (reading.preset->values.at ("FROM_THE_FUTURE"), 0.25);
}
