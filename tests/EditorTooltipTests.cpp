#include "EditorTestFixture.h"

namespace
{
    juce::uint32 fakeNow = 0;
    juce::uint32 fakeClock()   { return fakeNow; }

    class TooltipTest : public EditorTest
    {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            fakeNow = 50000;
            editor->tooltipClock = &fakeClock;
        }

        void tickAt (juce::uint32 milliseconds)
        {
            fakeNow = milliseconds;
            editor->timerCallback();
        }

        bool shown() const   { return editor->tooltipComponent.isVisible(); }
    };
}

TEST_F (TooltipTest, ShowsOneSecondAfterTheMouseFirstArrives)
{
    auto* delay = &control (ParameterIDs::rpin6).slider;

    editor->handleTooltipHover (delay);
    for (juce::uint32 t = 50100; t < 51000; t += 300)
    {
        // Moving within the control does not push the deadline back.
        fakeNow = t;
        editor->handleTooltipHover (delay);
        tickAt (t);
        EXPECT_FALSE (shown());
    }

    tickAt (51000);
    EXPECT_TRUE (shown());
    EXPECT_EQ (editor->shownTooltipTarget, delay);
    EXPECT_EQ (editor->tooltipComponent.text,
               "Controls delay time. Longer times get dirtier, reduce noise with more oversampling (top-left).");

    // It stays while the mouse moves over the control and goes when it leaves.
    editor->handleTooltipHover (delay);
    tickAt (53000);
    EXPECT_TRUE (shown());
    editor->handleTooltipExit (delay);
    EXPECT_FALSE (shown());
    EXPECT_EQ (editor->shownTooltipTarget, nullptr);
}

TEST_F (TooltipTest, ForgetsAControlLeftEarly)
{
    auto* boost = &editor->boostButton;

    editor->handleTooltipHover (boost);
    tickAt (50900);
    editor->handleTooltipExit (boost);
    tickAt (52000);
    EXPECT_FALSE (shown());

    // Coming back starts a new second.
    editor->handleTooltipHover (boost);
    tickAt (52999);
    EXPECT_FALSE (shown());
    tickAt (53000);
    EXPECT_TRUE (shown());
    EXPECT_EQ (editor->tooltipComponent.text, "Activates boost mode, for extra feedback");
}

TEST_F (TooltipTest, IgnoresUnregisteredComponents)
{
    for (juce::Component* c : { static_cast<juce::Component*> (editor.get()), static_cast<juce::Component*> (&control (ParameterIDs::inputLevel).valueLabel),
                                static_cast<juce::Component*> (&control (ParameterIDs::c3).captionLabel) })
    {
        editor->handleTooltipHover (c);
        tickAt (fakeNow + 5000);
        EXPECT_FALSE (shown());
        EXPECT_FALSE (editor->tooltipPending);
    }
}

TEST_F (TooltipTest, RegistersEveryControlWithItsText)
{
    EXPECT_EQ (editor->tooltipTexts.size(), 15u);
    EXPECT_EQ (editor->tooltipTexts.at (&editor->presetLabel), "KESTREL v1.0.0");
    EXPECT_EQ (editor->tooltipTexts.at (&editor->cpuLabel), "Current plugin CPU load.");
    EXPECT_EQ (editor->tooltipTexts.at (&editor->previousPresetButton), "Previous preset");
    EXPECT_EQ (editor->tooltipTexts.at (&editor->nextPresetButton), "Next preset");
    EXPECT_EQ (editor->tooltipTexts.at (&control (ParameterIDs::dryLevel).slider),
               "Sets direct signal level. Lower it for send/return style blends.");

    editor->registerTooltip (editor->cpuLabel, "Load");
    EXPECT_EQ (editor->tooltipTexts.at (&editor->cpuLabel), "Load");
    EXPECT_EQ (editor->tooltipTexts.size(), 15u);
}

TEST_F (TooltipTest, SizesItselfToItsText)
{
    auto& tooltip = editor->tooltipComponent;
    EXPECT_EQ (tooltip.getBounds().getWidth(), 150);
    EXPECT_EQ (tooltip.getHeight(), 24);

    const struct { int length; int width; } cases[] { { 10, 150 }, { 20, 160 }, { 40, 300 }, { 95, 300 } };

    for (const auto& c : cases)
    {
        tooltip.text = juce::String::repeatedString ("word ", 20).substring (0, c.length);
        tooltip.updateSize();
        EXPECT_EQ (tooltip.getWidth(), c.width) << c.length;
        EXPECT_GE (tooltip.getHeight(), 24) << c.length;
        EXPECT_EQ (tooltip.getHeight(), juce::jmax (24, (int) std::ceil (tooltip.createLayout ((float) c.width - 20.0f).getHeight()) + 14));
    }

    // Long texts wrap onto more lines.
    tooltip.text = juce::String::repeatedString ("word ", 40);
    tooltip.updateSize();
    EXPECT_GT (tooltip.getHeight(), 40);
}

TEST_F (TooltipTest, StaysInsideTheEditor)
{
    // The preset name is at the top edge, so its tooltip goes below it.
    editor->handleTooltipHover (&editor->presetLabel);
    tickAt (fakeNow + 1000);
    ASSERT_TRUE (shown());
    const auto& tooltip = editor->tooltipComponent;
    EXPECT_EQ (tooltip.getY(), 26 + 22 + 8);
    EXPECT_EQ (tooltip.getX(), 68 + 111 - tooltip.getWidth() / 2);

    // The input slider is near the left edge: the tooltip is held 6 pixels in, above the slider.
    auto* in = &control (ParameterIDs::inputLevel).slider;
    editor->handleTooltipExit (&editor->presetLabel);
    editor->handleTooltipHover (in);
    tickAt (fakeNow + 1000);
    ASSERT_TRUE (shown());
    EXPECT_EQ (tooltip.getX(), 6);
    EXPECT_EQ (tooltip.getY(), 119 - tooltip.getHeight() - 8);

    // The brightness knob is near the right edge.
    auto* bright = &control (ParameterIDs::brightness).slider;
    editor->handleTooltipExit (in);
    editor->handleTooltipHover (bright);
    tickAt (fakeNow + 1000);
    EXPECT_EQ (tooltip.getRight(), 678 - 6);
    EXPECT_EQ (editor->getIndexOfChildComponent (&tooltip), editor->getNumChildComponents() - 1);
}
