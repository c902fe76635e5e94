#include "TestHelpers.h"
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace TestHelpers;

namespace
{
    struct CurvePoint
    {
        float in;
        float expected;
        float tolerance;
    };

    class FreshProcessor : public ::testing::Test
    {
    protected:
        PT2399EffectDSMProcessor processor;

        /** What the parameter holds after a user types the text: parsed, limited and snapped. */
        float valueAfterTyping (const char* id, const juce::String& text)
        {
            auto& p = parameter (processor, id);
            p.setValueNotifyingHost (p.getValueForText (text));
            return getParameter (processor, id);
        }
    };
}

TEST (LevelCurve, MapsPositionsToDecibels)
{
    const CurvePoint cases[] {
        { -0.5f, -96.0f, 0.0f },   { 0.0f, -96.0f, 0.0f },   { 0.05f, -96.0f, 0.0f },  { 0.0501f, -12.0f, 0.01f },
        { 0.25f, -6.0f, 1.0e-5f }, { 0.45f, 0.0f, 1.0e-5f }, { 0.5f, 0.0f, 0.0f },     { 0.55f, 0.0f, 0.0f },
        { 0.775f, 6.0f, 1.0e-5f }, { 1.0f, 12.0f, 1.0e-5f }, { 1.5f, 12.0f, 1.0e-5f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (ParameterCurves::levelFromNormalised (c.in), c.expected, c.tolerance) << "position " << c.in;

    EXPECT_GT (ParameterCurves::levelFromNormalised (0.0501f), -12.0f);
}

TEST (LevelCurve, MapsDecibelsToPositions)
{
    const CurvePoint cases[] {
        { -200.0f, 0.0f, 0.0f },   { -96.0f, 0.0f, 0.0f },   { -95.95f, 0.0f, 0.0f },   { -95.9f, 0.05f, 0.0f },
        { -50.0f, 0.05f, 0.0f },   { -12.0f, 0.05f, 0.0f },  { -6.0f, 0.25f, 1.0e-6f }, { 0.0f, 0.5f, 0.0f },
        { 6.0f, 0.775f, 1.0e-6f }, { 12.0f, 1.0f, 1.0e-6f }, { 40.0f, 1.0f, 1.0e-6f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (ParameterCurves::normalisedFromLevel (c.in), c.expected, c.tolerance) << c.in << " dB";
}

TEST (FeedbackCurve, MapsBothWays)
{
    const CurvePoint toValue[] {
        { -1.0f, 0.0f, 0.0f },   { 0.0f, 0.0f, 0.0f },    { 0.66f, 1.0f, 1.0e-6f },
        { 0.8f, 1.41f, 0.005f }, { 1.0f, 2.0f, 1.0e-5f }, { 3.0f, 2.0f, 1.0e-5f },
    };
    const CurvePoint toPosition[] {
        { -1.0f, 0.0f, 0.0f },    { 0.0f, 0.0f, 0.0f },    { 1.0f, 0.66f, 1.0e-6f },
        { 1.5f, 0.83f, 1.0e-6f }, { 2.0f, 1.0f, 1.0e-6f }, { 5.0f, 1.0f, 1.0e-6f },
    };

    for (const auto& c : toValue)
        EXPECT_NEAR (ParameterCurves::feedbackFromNormalised (c.in), c.expected, c.tolerance) << "position " << c.in;

    for (const auto& c : toPosition)
        EXPECT_NEAR (ParameterCurves::normalisedFromFeedback (c.in), c.expected, c.tolerance) << "feedback " << c.in;

    for (auto v = 0.0f; v <= 2.0f; v += 0.125f)
        EXPECT_NEAR (ParameterCurves::feedbackFromNormalised (ParameterCurves::normalisedFromFeedback (v)), v, 1.0e-5f);
}

TEST (ParameterTexts, FormatValues)
{
    const struct
    {
        juce::String text;
        juce::String expected;
    } cases[] {
        { ParameterText::levelToText (-96.0f), "-inf dB" },
        { ParameterText::levelToText (-120.0f), "-inf dB" },
        { ParameterText::levelToText (0.0f), "0.0 dB" },
        { ParameterText::levelToText (-6.0f), "-6.0 dB" },
        { ParameterText::levelToText (11.94f), "11.9 dB" },
        { ParameterText::delayToText (10.0f), "144.3 ms" },
        { ParameterText::delayToText (0.5f), "35.4 ms" },
        { ParameterText::unitToText (440.0f, 0, " Hz"), "440 Hz" },
        { ParameterText::unitToText (12.5f, 1, " nF"), "12.5 nF" },
        { ParameterText::unitToText (37.0f, 0, "%"), "37%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}

TEST (ParameterTexts, ParseTexts)
{
    const struct
    {
        float value;
        float expected;
    } cases[] {
        { ParameterText::levelFromText ("-inf"), -96.0f },        { ParameterText::levelFromText ("INF dB"), -96.0f },
        { ParameterText::levelFromText ("-6.5 dB"), -6.5f },      { ParameterText::levelFromText ("loud"), 0.0f },
        { ParameterText::delayFromText ("144.3 ms"), 10.0f },     { ParameterText::unitFromText ("250 Hz", " Hz"), 250.0f },
        { ParameterText::unitFromText ("47.5nF", " nF"), 47.5f }, { ParameterText::unitFromText ("12%", "%"), 12.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.value, c.expected);
}

TEST_F (FreshProcessor, HoldsTypedLevelsAsTheCurveAllows)
{
    const struct
    {
        const char* text;
        float expected;
    } cases[] {
        { "-inf", -96.0f },  { "INF", -96.0f }, { "-12 dB", -96.0f },  { "-50", -96.0f },
        { "-11.9", -11.9f }, { "20", 12.0f },   { "no number", 0.0f }, { "-6 dB", -6.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (valueAfterTyping (ParameterIDs::inputLevel, c.text), c.expected, 1.0e-4f) << c.text;
}

TEST_F (FreshProcessor, ReadsTheDelayTextBackWithinItsInterval)
{
    auto& delay = parameter (processor, ParameterIDs::rpin6);
    const auto text = delay.getCurrentValueAsText();

    EXPECT_NEAR (valueAfterTyping (ParameterIDs::rpin6, text), 10.0f, 0.01f);
    EXPECT_FLOAT_EQ (valueAfterTyping (ParameterIDs::rpin6, "1 ms"), 0.5f);
    EXPECT_FLOAT_EQ (valueAfterTyping (ParameterIDs::rpin6, "5000 ms"), 100.0f);
}

TEST_F (FreshProcessor, ShowsEveryDefaultAsText)
{
    const struct
    {
        const char* id;
        juce::String text;
    } cases[] {
        { ParameterIDs::inputLevel, "0.0 dB" }, { ParameterIDs::dryLevel, "0.0 dB" },   { ParameterIDs::wetLevel, "0.0 dB" },
        { ParameterIDs::rpin6, "144.3 ms" },    { ParameterIDs::feedbackHpf, "10 Hz" }, { ParameterIDs::oversample, "16x" },
        { ParameterIDs::c3, "100.0 nF" },       { ParameterIDs::c6, "100.0 nF" },       { ParameterIDs::brightness, "0%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parameter (processor, c.id).getCurrentValueAsText(), c.text) << c.id;

    const struct
    {
        const char* id;
        float value;
    } defaults[] {
        { ParameterIDs::feedback, 0.0f },   { ParameterIDs::boostActivated, 0.0f }, { ParameterIDs::passthrough, 0.0f },
        { ParameterIDs::oversample, 4.0f }, { ParameterIDs::rpin6, 10.0f },
    };

    for (const auto& d : defaults)
        EXPECT_NEAR (getParameter (processor, d.id), d.value, 1.0e-5f) << d.id;
}

TEST_F (FreshProcessor, KeepsTheFirstReleasesNumberingAndAddsAfterIt)
{
    // Hosts store parameters by their number: the first release's twelve keep theirs for ever, and
    // each added since keeps the one it came with.
    const struct
    {
        const char* id;
        const char* name;
        int versionHint;
    } expected[] {
        { "INPUT_LEVEL", "Input Level", 1 },
        { "DRY_LEVEL", "Dry Level", 1 },
        { "WET_LEVEL", "Wet Level", 1 },
        { "RPIN6", "Delay Time", 1 },
        { "FEEDBACK_HPF", "HPF", 1 },
        { "FEEDBACK", "Feedback", 1 },
        { "OVERSAMPLE", "Oversample", 1 },
        { "C3", "DSM", 1 },
        { "C6", "Demod", 1 },
        { "BRIGHTNESS", "Brightness", 1 },
        { "BOOST_ACTIVATED", "Boost Activated", 1 },
        { "PASSTHROUGH", "Passthrough", 1 },
        { "DELAY_SYNC", "Sync", 2 },
        { "MOD_RATE", "Mod Rate", 2 },
        { "MOD_DEPTH", "Mod Depth", 2 },
        { "MOD_SHAPE", "Mod Shape", 2 },
        { "MOD_SPREAD", "Spread", 2 },
        { "GLIDE", "Glide", 2 },
    };

    const auto& list = processor.getParameters();
    ASSERT_EQ (list.size(), numParameters);
    ASSERT_GE (list.size(), (int) std::size (expected));

    juce::StringArray ids;

    for (int i = 0; i < list.size(); ++i)
    {
        auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (list[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());

        if (i < (int) std::size (expected))
        {
            EXPECT_EQ (p->getParameterID(), expected[i].id);
            EXPECT_EQ (p->getName (100), expected[i].name);
            EXPECT_EQ (p->getVersionHint(), expected[i].versionHint) << expected[i].id;
        }
        else
        {
            EXPECT_GE (p->getVersionHint(), 2) << p->getParameterID();
        }

        EXPECT_FALSE (ids.contains (p->getParameterID())) << "two parameters are called " << p->getParameterID();
        ids.add (p->getParameterID());
    }
}

TEST_F (FreshProcessor, UsesTheStatedRanges)
{
    const struct
    {
        const char* id;
        float start, end, interval, skew;
    } cases[] {
        { ParameterIDs::rpin6, 0.5f, 100.0f, 0.01f, 0.4f },     { ParameterIDs::feedbackHpf, 10.0f, 440.0f, 1.0f, 1.0f },
        { ParameterIDs::c3, 22.0f, 200.0f, 0.1f, 0.5f },        { ParameterIDs::c6, 22.0f, 200.0f, 0.1f, 0.5f },
        { ParameterIDs::brightness, 0.0f, 100.0f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto& range = parameter (processor, c.id).getNormalisableRange();
        EXPECT_EQ (range.start, c.start) << c.id;
        EXPECT_EQ (range.end, c.end) << c.id;
        EXPECT_EQ (range.interval, c.interval) << c.id;
        EXPECT_EQ (range.skew, c.skew) << c.id;
        EXPECT_FALSE (range.symmetricSkew) << c.id;
    }

    // The curves ignore the range ends: normalised 0.25 is -6 dB whatever the framework passes.
    EXPECT_NEAR (parameter (processor, ParameterIDs::wetLevel).convertFrom0to1 (0.25f), -6.0f, 1.0e-5f);
    EXPECT_NEAR (parameter (processor, ParameterIDs::feedback).convertFrom0to1 (0.66f), 1.0f, 1.0e-6f);
}

TEST (ParameterTexts, ReadNumbersAlikeInEveryLocaleAndWithoutOverflow)
{
    const struct
    {
        const char* text;
        float value;
    } cases[] {
        { "12 ms", 12.0f },
        { " +0.5", 0.5f },
        { "-.25", -0.25f },
        { "3e2", 300.0f },
        { "abc", 0.0f },
        { "nan", 0.0f },
        { "", 0.0f },
        { "1e99666666666666666666666669", std::numeric_limits<float>::infinity() },
        { "-1e999", -std::numeric_limits<float>::infinity() },
        { "1e-99999", 0.0f },
        { "2,5", 2.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ParameterText::unitFromText (c.text, {}), c.value) << c.text;

    // A host's locale with a decimal comma changes nothing.
    const auto* previous = std::setlocale (LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") != nullptr)
    {
        EXPECT_EQ (ParameterText::unitFromText ("0.5 dB", " dB"), 0.5f);
        EXPECT_EQ (NumberText::finiteNumberFrom ("0.75"), 0.75);
    }
    std::setlocale (LC_NUMERIC, saved.c_str());
}
