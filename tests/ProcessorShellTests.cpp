#include "TestHelpers.h"
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

using namespace TestHelpers;

namespace
{
    using Set = juce::AudioChannelSet;

    juce::AudioProcessor::BusesLayout layout (Set input, Set output)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (input);
        l.outputBuses.add (output);
        return l;
    }

    /** What the first release's kestrel-render saved in tests/fixtures/kestrel-1.0.0.state. */
    const ValuesByID firstReleaseValues {
        { ParameterIDs::inputLevel, -6.0f },    { ParameterIDs::dryLevel, 3.0f },
        { ParameterIDs::wetLevel, -96.0f },     { ParameterIDs::rpin6, 42.5f },
        { ParameterIDs::feedbackHpf, 220.0f },  { ParameterIDs::feedback, 1.5f },
        { ParameterIDs::oversample, 2.0f },     { ParameterIDs::c3, 47.0f },
        { ParameterIDs::c6, 150.0f },           { ParameterIDs::brightness, 37.0f },
        { ParameterIDs::boostActivated, 1.0f }, { ParameterIDs::passthrough, 1.0f },
    };

    /** Every parameter, written out here rather than taken from the parameter table, so that a
        renamed ID, a moved range or default, or reordered choices, all of which would break saved
        sessions and presets, fail: the ID, the range, a choice's texts in the order of the indices
        that states save, the default (what a new instance, and every state from before the
        parameter existed, must sound like), and the value that tests/fixtures/every-parameter-moved.state
        holds, saved by `kestrel-render` with each value away from its default. */
    const struct ParameterFacts
    {
        const char* id;
        float minimum, maximum;
        const char* choices;
        float defaultValue, moved;
    } everyParameter[] {
        { "INPUT_LEVEL", -96.0f, 12.0f, "", 0.0f, -4.5f },
        { "DRY_LEVEL", -96.0f, 12.0f, "", 0.0f, 2.5f },
        { "WET_LEVEL", -96.0f, 12.0f, "", 0.0f, -7.0f },
        { "RPIN6", 0.5f, 100.0f, "", 10.0f, 37.25f },
        { "FEEDBACK_HPF", 10.0f, 440.0f, "", 10.0f, 150.0f },
        { "FEEDBACK", 0.0f, 2.0f, "", 0.0f, 0.75f },
        { "OVERSAMPLE", 0.0f, 5.0f, "1x 2x 4x 8x 16x 32x", 4.0f, 3.0f },
        { "C3", 22.0f, 200.0f, "", 100.0f, 68.5f },
        { "C6", 22.0f, 200.0f, "", 100.0f, 33.3f },
        { "BRIGHTNESS", 0.0f, 100.0f, "", 0.0f, 64.0f },
        { "BOOST_ACTIVATED", 0.0f, 1.0f, "", 0.0f, 1.0f },
        { "PASSTHROUGH", 0.0f, 1.0f, "", 0.0f, 1.0f },
        { "DELAY_SYNC", 0.0f, 18.0f, "Free 1/32T 1/32 1/16T 1/32D 1/16 1/8T 1/16D 1/8 1/4T 1/8D 1/4 1/2T 1/4D 1/2 1/1T 1/2D 1/1 1/1D", 0.0f,
          10.0f },
        { "MOD_RATE", 0.05f, 10.0f, "", 0.5f, 2.35f },
        { "MOD_DEPTH", 0.0f, 100.0f, "", 0.0f, 42.0f },
        { "MOD_SHAPE", 0.0f, 3.0f, "Sine Triangle Random Tape", 0.0f, 3.0f },
        { "MOD_SPREAD", 0.0f, 180.0f, "", 90.0f, 135.0f },
        { "GLIDE", 0.0f, 2000.0f, "", 0.0f, 350.0f },
        { "STEREO_MODE", 0.0f, 2.0f, "Dual Ping-pong Cross", 0.0f, 2.0f },
        { "TRAILS", 0.0f, 1.0f, "", 0.0f, 1.0f },
        { "DUCK", 0.0f, 100.0f, "", 0.0f, 40.0f },
        { "TAP", 0.0f, 1.0f, "", 0.0f, 1.0f },
        { "FEEDBACK_LPF", 800.0f, 20000.0f, "", 20000.0f, 3200.0f },
        { "HOLD", 0.0f, 1.0f, "", 0.0f, 1.0f },
    };

    const ParameterFacts& factsOf (const juce::String& id)
    {
        const auto* facts = std::find_if (std::begin (everyParameter), std::end (everyParameter), [&] (auto& f) { return id == f.id; });
        jassert (facts != std::end (everyParameter));
        return *facts;
    }

    /** Moves every parameter well away from its default, to a position off its steps' middle. */
    void setNonDefaults (PT2399EffectDSMProcessor& processor)
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 0.83f : 0.17f);
    }
}

TEST (ProcessorShell, DescribesItself)
{
    PT2399EffectDSMProcessor processor;

    EXPECT_EQ (processor.getName(), "KESTREL");
    EXPECT_EQ (processor.getTailLengthSeconds(), 2.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Mine");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (5), "");
}

TEST (ProcessorShell, StartsFromItsConstructionValues)
{
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    auto& processor = dynamic_cast<PT2399EffectDSMProcessor&> (*created);

    EXPECT_EQ (processor.getEngineSetup().oversampleIndex, 4);
    EXPECT_EQ (processor.getEngineSetup().oversamplingFactor, 16);
    EXPECT_EQ (processor.getEngineSetup().delayLengthBits, 0);
    EXPECT_EQ (processor.getEngineSetup().sampleRate, 48000.0);
    EXPECT_EQ (processor.cpuLoad.load(), 0.0f);

    float value = 0.0f;
    EXPECT_FALSE (processor.popScopeValue (value));

    ASSERT_EQ (std::size (everyParameter), parameterTable.size());
    for (const auto& facts : everyParameter)
    {
        auto& p = parameter (processor, facts.id);
        EXPECT_EQ (p.getValue(), p.getDefaultValue()) << facts.id;
        EXPECT_FLOAT_EQ (getParameter (processor, facts.id), facts.defaultValue) << facts.id;
    }
}

TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereoBuses)
{
    const struct
    {
        Set input;
        Set output;
        bool accepted;
        const char* name;
    } cases[] {
        { Set::mono(), Set::mono(), true, "mono to mono" },
        { Set::stereo(), Set::stereo(), true, "stereo to stereo" },
        { Set::mono(), Set::stereo(), false, "mono to stereo" },
        { Set::stereo(), Set::mono(), false, "stereo to mono" },
        { Set::disabled(), Set::stereo(), false, "no input to stereo" },
        { Set::disabled(), Set::disabled(), false, "nothing at all" },
        { Set::create5point1(), Set::create5point1(), false, "5.1 to 5.1" },
        { Set::quadraphonic(), Set::quadraphonic(), false, "quad to quad" },
    };

    PT2399EffectDSMProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (c.input, c.output)), c.accepted) << c.name;

    juce::AudioProcessor::BusesLayout outputOnly;
    outputOnly.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (outputOnly));
}

TEST (ProcessorState, RestoresEveryValueIntoANewProcessor)
{
    PT2399EffectDSMProcessor original;
    setNonDefaults (original);

    juce::MemoryBlock blob;
    original.getStateInformation (blob);

    PT2399EffectDSMProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    const auto defaults = freshValuesWith ({});
    const auto values = allValues (original);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NE (values[i], defaults[i]) << parameterTable[i].id;

    EXPECT_EQ (allValues (restored), values);
}

TEST (ProcessorState, WritesTheFrameworkXmlBlob)
{
    PT2399EffectDSMProcessor processor;
    setParameter (processor, ParameterIDs::feedbackHpf, 220.0f);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    ASSERT_GT (blob.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto xml = juce::parseXML (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8)));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PT2399DSM_PARAMS"));
    EXPECT_EQ (xml->getNumChildElements(), numParameters);

    auto* hpf = xml->getChildByAttribute ("id", "FEEDBACK_HPF");
    ASSERT_NE (hpf, nullptr);
    EXPECT_EQ (hpf->getDoubleAttribute ("value"), 220.0);
}

TEST (ProcessorState, IgnoresBlobsItCannotUse)
{
    const juce::MemoryBlock empty;
    juce::MemoryBlock randomBytes (300);
    juce::Random (42).fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    juce::MemoryBlock otherTree;
    {
        PT2399EffectDSMProcessor donor;
        juce::XmlElement other ("SOMETHING_ELSE");
        other.createNewChildElement ("PARAM")->setAttribute ("id", "FEEDBACK_HPF");
        other.getChildElement (0)->setAttribute ("value", 300.0);
        juce::AudioProcessor::copyXmlToBinary (other, otherTree);
    }

    juce::MemoryBlock truncated;
    {
        PT2399EffectDSMProcessor donor;
        setParameter (donor, ParameterIDs::feedbackHpf, 300.0f);
        donor.getStateInformation (truncated);
        truncated.setSize (truncated.getSize() / 2);
    }

    const struct
    {
        const char* name;
        const juce::MemoryBlock& blob;
    } cases[] {
        { "empty", empty },
        { "random bytes", randomBytes },
        { "another root tag", otherTree },
        { "cut short", truncated },
    };

    for (const auto& c : cases)
    {
        PT2399EffectDSMProcessor processor;
        setNonDefaults (processor);
        const auto before = allValues (processor);

        processor.setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        EXPECT_EQ (allValues (processor), before) << c.name;
    }
}

TEST (ProcessorState, KeepsTheValueOfAnEntryThatIsNoNumber)
{
    // A state whose delay is fine but whose other entries hold no finite number, or none at all.
    const struct
    {
        const char* id;
        const char* value;
    } entries[] {
        { "RPIN6", "42.5" },       { "INPUT_LEVEL", "nan" }, { "DRY_LEVEL", "inf" }, { "WET_LEVEL", "-inf" },
        { "FEEDBACK", "1e999" },   { "C3", "abc" },          { "C6", "" },           { "OVERSAMPLE", "3x" },
        { "BRIGHTNESS", nullptr },
    };

    juce::XmlElement state ("PT2399DSM_PARAMS");
    for (const auto& entry : entries)
    {
        auto* child = state.createNewChildElement ("PARAM");
        child->setAttribute ("id", entry.id);
        if (entry.value != nullptr)
            child->setAttribute ("value", entry.value);
    }

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);

    PT2399EffectDSMProcessor processor;
    setNonDefaults (processor);
    const auto before = allValues (processor);

    // Those with no number keep their values; the ones it does not name go to their defaults, as
    // the framework restores them.
    ValuesByID expected { { ParameterIDs::rpin6, 42.5f } };
    for (size_t i = 0; i < parameterTable.size(); ++i)
        for (const auto& entry : entries)
            if (parameterTable[i].id == juce::String (entry.id) && entry.id != juce::String (ParameterIDs::rpin6))
                expected[entry.id] = before[i];

    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // To the float: a default restored and one a new parameter starts at can differ in the last bit.
    const auto values = allValues (processor), wanted = freshValuesWith (expected);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ (values[i], wanted[i]) << parameterTable[i].id;
}

TEST (ProcessorState, LoadsAStateSavedByTheFirstRelease)
{
    // Saved by KESTREL 1.0.0's kestrel-render with the values of setNonDefaults; the format is the
    // framework's and must keep loading as it did.
    const auto file = juce::File (KESTREL_TEST_FIXTURES).getChildFile ("kestrel-1.0.0.state");
    juce::MemoryBlock blob;
    ASSERT_TRUE (file.loadFileAsData (blob)) << file.getFullPathName();

    PT2399EffectDSMProcessor restored;
    restored.editorView.zoom.set (150);
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    // Parameters added since then take their defaults, which sound as that release did.
    EXPECT_EQ (allValues (restored), freshValuesWith (firstReleaseValues));

    // It knew no zoom, so its editor opens at 100 %.
    EXPECT_EQ (restored.editorView.zoom.get(), 100);

    // And this build saves what that release did, entry for entry, with the parameters added since
    // after them at their defaults.
    juce::MemoryBlock saved;
    restored.getStateInformation (saved);
    const auto before = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    const auto after = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (before, nullptr);
    ASSERT_NE (after, nullptr);
    ASSERT_EQ (after->getNumChildElements(), numParameters);
    EXPECT_EQ (after->getNumAttributes(), before->getNumAttributes());

    for (int i = 0; i < after->getNumChildElements(); ++i)
    {
        const auto* entry = after->getChildElement (i);
        const auto* row = findParameterRow (entry->getStringAttribute ("id"));
        ASSERT_NE (row, nullptr) << entry->toString();

        if (i < before->getNumChildElements())
            EXPECT_TRUE (entry->isEquivalentTo (before->getChildElement (i), false)) << entry->toString();
        else
            EXPECT_FLOAT_EQ ((float) entry->getDoubleAttribute ("value"), factsOf (row->id).defaultValue) << entry->toString();
    }

    // So that state, loaded where those newer parameters had moved, brings their defaults back.
    PT2399EffectDSMProcessor moved;
    setNonDefaults (moved);
    moved.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto values = allValues (moved), wanted = freshValuesWith (firstReleaseValues);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ (values[i], wanted[i]) << parameterTable[i].id;
}

TEST (ProcessorState, LoadsAStateWithEveryParameterMoved)
{
    const auto file = juce::File (KESTREL_TEST_FIXTURES).getChildFile ("every-parameter-moved.state");
    juce::MemoryBlock blob;
    ASSERT_TRUE (file.loadFileAsData (blob)) << file.getFullPathName();

    const auto saved = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (saved, nullptr);

    PT2399EffectDSMProcessor processor;
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    for (const auto& expected : everyParameter)
    {
        const auto* entry = saved->getChildByAttribute ("id", expected.id);
        ASSERT_NE (entry, nullptr) << expected.id;
        EXPECT_FLOAT_EQ ((float) entry->getDoubleAttribute ("value"), expected.moved) << expected.id;

        auto* p = processor.parameters.getParameter (expected.id);
        ASSERT_NE (p, nullptr) << expected.id;
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, expected.minimum) << expected.id;
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, expected.maximum) << expected.id;
        EXPECT_FLOAT_EQ (getParameter (processor, expected.id), expected.moved) << expected.id;

        // A choice is saved as the index of its text, exactly.
        if (const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
        {
            EXPECT_EQ (choice->choices.joinIntoString (" "), expected.choices) << expected.id;
            EXPECT_EQ (entry->getDoubleAttribute ("value"), (double) expected.moved) << expected.id;
        }
        else
            EXPECT_STREQ (expected.choices, "") << expected.id;
    }

    // Saved again, it is the same state, entry for entry.
    juce::MemoryBlock again;
    processor.getStateInformation (again);
    const auto resaved = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize());
    ASSERT_NE (resaved, nullptr);
    EXPECT_TRUE (resaved->isEquivalentTo (saved.get(), false)) << resaved->toString();
}

TEST (ProcessorState, IgnoresBlobsThatWouldTripTheXmlParser)
{
    const struct
    {
        const char* name;
        std::string text;
    } cases[] {
        // A sequence cut short by a zero byte: the framework's parser would step past the end.
        { "text that is no UTF-8", std::string ("<PT2399DSM_PARAMS><PARAM id=\"RPIN6\" value=\"77\"/><PARAM \xed\x80\0\0\0", 59) },
        // A processing instruction after text inside an element: the parser would loop for ever.
        { "a processing instruction inside",
          "<?xml version=\"1.0\"?><PT2399DSM_PARAMS>x<?pi?>y<PARAM id=\"RPIN6\" value=\"77\"/></PT2399DSM_PARAMS>" },
    };

    for (const auto& c : cases)
    {
        juce::MemoryOutputStream blob;
        blob.writeInt (0x21324356);
        blob.writeInt ((int) c.text.size());
        blob.write (c.text.data(), c.text.size());
        blob.writeByte (0);

        PT2399EffectDSMProcessor processor;
        setNonDefaults (processor);
        const auto before = allValues (processor);

        processor.setStateInformation (blob.getData(), (int) blob.getDataSize());
        EXPECT_EQ (allValues (processor), before) << c.name;
    }
}

TEST (Utf8Text, TellsWellFormedTextFromTheRest)
{
    const struct
    {
        const char* text;
        size_t length;
        bool valid;
    } cases[] {
        { "plain", 5, true },
        { "caf\xc3\xa9", 5, true },
        { "\xe2\x82\xac and \xf0\x9f\x8e\xb8", 12, true },
        { "stops here\0\xff", 12, true },   // the text ends at its zero byte
        { "\xc3", 1, false },               // cut short by the end
        { "\xed\x80\0xy", 5, false },       // cut short by a zero byte
        { "\x80", 1, false },
        { "\xc0\xaf", 2, false },
        { "\xe0\x80\x80", 3, false },   // stray, overlong
        { "\xed\xa0\x80", 3, false },
        { "\xf4\x90\x80\x80", 4, false },
        { "\xff", 1, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Utf8Text::isValid (c.text, c.length), c.valid) << juce::String::toHexString (c.text, (int) c.length);
}

TEST (ProcessorState, KeepsTheEditorZoomBesideTheParameters)
{
    // A zoom of 0 is an instance whose editor never opened.
    for (const auto percent : { 0, 100, 125, 150, 175, 200 })
    {
        PT2399EffectDSMProcessor original;
        setNonDefaults (original);
        original.editorView.zoom.set (percent);

        juce::MemoryBlock blob;
        original.getStateInformation (blob);

        PT2399EffectDSMProcessor restored;
        restored.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (restored.editorView.zoom.get(), percent == 0 ? 100 : percent);
        EXPECT_EQ (allValues (restored), allValues (original));

        // An attribute of the root, which older builds pass over, and only where it is not 100 %;
        // without it the state is the one a build without zoom writes.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getNumChildElements(), numParameters);
        EXPECT_EQ (xml->getIntAttribute ("editorZoom"), percent == 100 ? 0 : percent);
        EXPECT_EQ (xml->getNumAttributes(), percent == 0 || percent == 100 ? 0 : 1);

        xml->removeAttribute ("editorZoom");
        juce::MemoryBlock withoutZoom;
        juce::AudioProcessor::copyXmlToBinary (*xml, withoutZoom);
        original.editorView.zoom.set (100);
        juce::MemoryBlock atStandardZoom;
        original.getStateInformation (atStandardZoom);
        EXPECT_EQ (withoutZoom, atStandardZoom) << percent;

        // The parameter tree never holds it.
        EXPECT_FALSE (restored.parameters.state.hasProperty ("editorZoom"));
    }
}

TEST (ProcessorState, OpensAtStandardZoomFromADamagedZoom)
{
    for (const auto* zoom : { "137", "abc", "", "-150", "2000", "1500" })
    {
        PT2399EffectDSMProcessor original;
        setNonDefaults (original);
        juce::MemoryBlock blob;
        original.getStateInformation (blob);

        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("editorZoom", zoom);
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

        PT2399EffectDSMProcessor restored;
        restored.editorView.zoom.set (175);
        restored.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (restored.editorView.zoom.get(), 100) << zoom;
        EXPECT_EQ (allValues (restored), allValues (original)) << zoom;
    }
}
