// The A/B compare: two whole settings per instance, switched and copied in the editor, kept in
// the saved state where the first release's reader passes over the second.

#include "CompareFixture.h"
#include "EditorTestFixture.h"
#include "HostRecorder.h"
#include "MouseEvents.h"
#include "editor/compare/CompareSwitch.h"

using namespace TestHelpers;

namespace
{
    namespace ID = ParameterIDs;
    using Set = ABCompare::Set;

    void setAll (PT2399EffectDSMProcessor& processor, const ValuesByID& values)
    {
        for (const auto& [id, value] : values)
            setParameter (processor, id.toRawUTF8(), value);
    }

    juce::MemoryBlock stateOf (PT2399EffectDSMProcessor& processor)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return blob;
    }

    std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& blob)
    {
        return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    }

    void load (PT2399EffectDSMProcessor& processor, const juce::MemoryBlock& blob)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    /** A processor whose compare holds settings of its own, for a state to replace. */
    void compareSomethingElse (PT2399EffectDSMProcessor& processor)
    {
        processor.compare.switchSets();
        setParameter (processor, ID::glide, 777.0f);
    }
}

TEST (ABCompare, SwitchesAndCopiesBetweenTwoSettings)
{
    PT2399EffectDSMProcessor processor;
    auto& compare = processor.compare;
    setAll (processor, CompareFixture::settingsA);
    const auto a = allValues (processor);

    // Until the first switch B is A's double.
    EXPECT_EQ (compare.activeSet(), Set::a);
    compare.switchSets();
    EXPECT_EQ (compare.activeSet(), Set::b);
    EXPECT_THAT (allValues (processor), sameValues (a));

    // Edits change the active set; a switch brings the other one back, moving only what differs, as
    // the user's moves.
    setParameter (processor, ID::feedback, 0.9f);
    const auto b = allValues (processor);

    HostRecorder host;
    processor.addListener (&host);
    compare.switchSets();
    processor.removeListener (&host);
    EXPECT_EQ (host.events, (std::vector<juce::String> { "begin Feedback", "set Feedback", "end Feedback" }));
    EXPECT_THAT (allValues (processor), sameValues (a));
    EXPECT_EQ (compare.activeSet(), Set::a);

    // Copies: the set aside over the active one, then the active one, edited, over the set aside.
    compare.copy (Set::b);
    EXPECT_THAT (allValues (processor), sameValues (b));
    EXPECT_EQ (compare.activeSet(), Set::a);

    setParameter (processor, ID::glide, 300.0f);
    const auto edited = allValues (processor);
    compare.copy (Set::a);
    compare.switchSets();
    EXPECT_THAT (allValues (processor), sameValues (edited));
    EXPECT_EQ (compare.activeSet(), Set::b);
}

TEST (ABCompare, KeepsBothSetsAndTheActiveOneInTheState)
{
    PT2399EffectDSMProcessor original;
    setAll (original, CompareFixture::settingsA);
    const auto a = allValues (original);
    original.compare.switchSets();
    setAll (original, CompareFixture::settingsB);
    const auto b = allValues (original);
    const auto blob = stateOf (original);

    PT2399EffectDSMProcessor restored;
    compareSomethingElse (restored);
    load (restored, blob);
    EXPECT_THAT (allValues (restored), sameValues (b));
    EXPECT_EQ (restored.compare.activeSet(), Set::b);
    restored.compare.switchSets();
    EXPECT_THAT (allValues (restored), sameValues (a));

    // The root's entries are the active set; the other is in a child element of its own, which the
    // parameter tree never holds.
    const auto xml = xmlOf (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), numParameters + 1);
    const auto* aside = xml->getChildByName ("COMPARE");
    ASSERT_NE (aside, nullptr);
    EXPECT_EQ (aside->getStringAttribute ("active"), "B");
    EXPECT_EQ (aside->getNumChildElements(), numParameters);
    EXPECT_EQ (aside->getChildByAttribute ("id", ID::rpin6)->getDoubleAttribute ("value"), 30.0);
    EXPECT_FALSE (restored.parameters.state.getChildWithName ("COMPARE").isValid());

    // The first release took the parameter tree from the whole document, finding each entry among
    // the root's children by its id: it hears the active set.
    PT2399EffectDSMProcessor firstRelease;
    firstRelease.parameters.replaceState (juce::ValueTree::fromXml (*xml));
    EXPECT_THAT (allValues (firstRelease), sameValues (b));

    // With nothing set aside there is no element: the state is the one a build without the compare wrote.
    PT2399EffectDSMProcessor single;
    setAll (single, CompareFixture::settingsB);
    EXPECT_EQ (xmlOf (stateOf (single))->getNumChildElements(), numParameters);
}

TEST (ABCompare, LoadsTheStateSavedWhileBWasActive)
{
    juce::MemoryBlock blob;
    ASSERT_TRUE (CompareFixture::file().loadFileAsData (blob)) << CompareFixture::file().getFullPathName();

    PT2399EffectDSMProcessor processor;
    compareSomethingElse (processor);
    load (processor, blob);
    EXPECT_THAT (allValues (processor), sameValues (freshValuesWith (CompareFixture::settingsB)));
    EXPECT_EQ (processor.compare.activeSet(), Set::b);

    processor.compare.switchSets();
    EXPECT_THAT (allValues (processor), sameValues (freshValuesWith (CompareFixture::settingsA)));

    // Switched back and saved again, it is the same state, entry for entry.
    processor.compare.switchSets();
    const auto resaved = xmlOf (stateOf (processor));
    ASSERT_NE (resaved, nullptr);
    EXPECT_TRUE (resaved->isEquivalentTo (xmlOf (blob).get(), false)) << resaved->toString();
}

TEST (ABCompare, LoadsAStateFromBeforeTheCompareAsAWithBTheSame)
{
    juce::MemoryBlock blob;
    ASSERT_TRUE (juce::File (KESTREL_TEST_FIXTURES).getChildFile ("kestrel-1.0.0.state").loadFileAsData (blob));

    PT2399EffectDSMProcessor processor;
    compareSomethingElse (processor);
    load (processor, blob);
    const auto a = allValues (processor);
    EXPECT_EQ (processor.compare.state(), ABCompare::State {});

    processor.compare.switchSets();
    EXPECT_THAT (allValues (processor), sameValues (a));
    EXPECT_EQ (processor.compare.activeSet(), Set::b);
}

TEST (ABCompare, ReadsADamagedSetAsideAsAPresetIsRead)
{
    // An entry it cannot read gives its parameter's default, as in a preset; an active set it
    // cannot name is A.
    const struct
    {
        const char* element;
        Set active;
        ValuesByID aside;
    } cases[] {
        { "<COMPARE active=\"B\"/>", Set::b, {} },
        { "<COMPARE active=\"b\"><PARAM id=\"FEEDBACK\" value=\"0.25\"/></COMPARE>", Set::a, { { ID::feedback, 0.25f } } },
        { "<COMPARE><PARAM id=\"FEEDBACK\" value=\"abc\"/><PARAM id=\"GLIDE\" value=\"9999\"/><PARAM value=\"3\"/></COMPARE>",
          Set::a,
          { { ID::glide, 2000.0f } } },
    };

    for (const auto& c : cases)
    {
        PT2399EffectDSMProcessor donor;
        setAll (donor, CompareFixture::settingsA);
        auto xml = xmlOf (stateOf (donor));
        xml->addChildElement (juce::parseXML (c.element).release());
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

        PT2399EffectDSMProcessor processor;
        load (processor, blob);
        EXPECT_THAT (allValues (processor), sameValues (freshValuesWith (CompareFixture::settingsA))) << c.element;
        EXPECT_EQ (processor.compare.activeSet(), c.active) << c.element;

        processor.compare.switchSets();
        EXPECT_THAT (allValues (processor), sameValues (freshValuesWith (c.aside))) << c.element;
    }
}

//==============================================================================
namespace
{
    /** The letter the compare switch lights, as drawn: its box is filled with the dark grey. */
    juce::String litLetter (CompareSwitch& compareSwitch)
    {
        const auto image = compareSwitch.createComponentSnapshot (compareSwitch.getLocalBounds());
        const auto isLit = [&] (int x)
        {
            // Over the band's grey the unlit box is see-through.
            const auto pixel = image.getPixelAt (x, image.getHeight() / 2);
            return pixel.getAlpha() > 0x80 && pixel.getBrightness() < 0.5f;
        };
        return isLit (2) ? (isLit (17) ? "both" : "A") : (isLit (17) ? "B" : "none");
    }
}

TEST_F (EditorTest, SwitchesAndCopiesFromTheBandAsStepsToUndo)
{
    auto& compareSwitch = part<CompareSwitch> ("compare");
    auto& history = processor.undoHistory;
    EXPECT_EQ (litLetter (compareSwitch), "A");

    setParameter (processor, ID::feedback, 0.4f);
    const auto a = allValues (processor);

    // A click on the letters switches, whichever is lit.
    const auto clickLetters = [&] { MouseEvents::click (compareSwitch); };

    clickLetters();
    EXPECT_EQ (litLetter (compareSwitch), "B");
    EXPECT_EQ (history.stepToUndo(), "Switch to B");

    setParameter (processor, ID::feedback, 0.8f);
    const auto b = allValues (processor);
    clickLetters();
    EXPECT_EQ (litLetter (compareSwitch), "A");
    EXPECT_THAT (allValues (processor), sameValues (a));
    EXPECT_EQ (history.stepToUndo(), "Switch to A");

    // The menu copies either set over the other.
    const auto menu = compareSwitch.createMenu();
    std::vector<juce::String> items;
    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
        items.push_back (item.getItem().text);
    EXPECT_EQ (items, (std::vector<juce::String> { "Copy A to B", "Copy B to A" }));

    juce::PopupMenu::MenuItemIterator copyBToA (menu);
    copyBToA.next();
    copyBToA.next();
    copyBToA.getItem().action();
    EXPECT_THAT (allValues (processor), sameValues (b));
    EXPECT_EQ (history.stepToUndo(), "Copy B to A");

    // Undone, each goes back, and the switch lights the set that is active once its timer looks.
    history.undo();
    EXPECT_THAT (allValues (processor), sameValues (a));
    history.undo();
    EXPECT_THAT (allValues (processor), sameValues (b));
    EXPECT_EQ (processor.compare.activeSet(), Set::b);
    letTheMessageThreadRun (150);
    EXPECT_EQ (litLetter (compareSwitch), "B");
}
