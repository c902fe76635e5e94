#include "EditorTestFixture.h"

namespace
{
    juce::uint32 fakeNow = 0;

    /** A tooltip on a 678 x 340 panel with controls where the editor has some of its own: one at
        the top edge, one near the left edge, one near the right edge and one in the middle. */
    class TooltipTest : public ::testing::Test
    {
    protected:
        TooltipTest()
        {
            fakeNow = 50000;
            panel.setSize (678, 340);
            panel.addChildComponent (tooltip);

            for (auto* c : { &top, &left, &right, &middle, &unregistered })
                panel.addAndMakeVisible (c);

            top.setBounds (68, 26, 222, 22);
            left.setBounds (47, 119, 24, 166);
            right.setBounds (560, 239, 62, 62);
            middle.setBounds (300, 150, 60, 60);

            tooltip.registerTooltip (top, "At the top");
            tooltip.registerTooltip (left, "On the left");
            tooltip.registerTooltip (right, "On the right, with a text long enough for the widest box there is.");
            tooltip.registerTooltip (middle,
                                     "Controls delay time. Longer times get dirtier, reduce noise with more oversampling (top-left).");
        }

        void tickAt (juce::uint32 milliseconds)
        {
            fakeNow = milliseconds;
            tooltip.checkPendingTooltip();
        }

        bool shown() const { return tooltip.isVisible(); }

        juce::Component panel, top, left, right, middle, unregistered;
        CustomTooltipComponent tooltip { [] { return fakeNow; } };
    };
}

TEST_F (TooltipTest, ShowsOneSecondAfterTheMouseFirstArrives)
{
    tooltip.handleHover (&middle);
    for (juce::uint32 t = 50100; t < 51000; t += 300)
    {
        // Moving within the control does not push the deadline back.
        fakeNow = t;
        tooltip.handleHover (&middle);
        tickAt (t);
        EXPECT_FALSE (shown());
    }

    tickAt (51000);
    EXPECT_TRUE (shown());
    EXPECT_EQ (tooltip.getShownTarget(), &middle);
    EXPECT_EQ (tooltip.getText(), "Controls delay time. Longer times get dirtier, reduce noise with more oversampling (top-left).");

    // It stays while the mouse moves over the control and goes when it leaves.
    tooltip.handleHover (&middle);
    tickAt (53000);
    EXPECT_TRUE (shown());
    tooltip.handleExit (&middle);
    EXPECT_FALSE (shown());
    EXPECT_EQ (tooltip.getShownTarget(), nullptr);
}

TEST_F (TooltipTest, ForgetsAControlLeftEarly)
{
    tooltip.handleHover (&right);
    tickAt (50900);
    tooltip.handleExit (&right);
    tickAt (52000);
    EXPECT_FALSE (shown());

    // Coming back starts a new second.
    tooltip.handleHover (&right);
    tickAt (52999);
    EXPECT_FALSE (shown());
    tickAt (53000);
    EXPECT_TRUE (shown());
    EXPECT_EQ (tooltip.getText(), "On the right, with a text long enough for the widest box there is.");
}

TEST_F (TooltipTest, IgnoresUnregisteredComponents)
{
    for (auto* c : { &panel, &unregistered })
    {
        tooltip.handleHover (c);
        tickAt (fakeNow + 5000);
        EXPECT_FALSE (shown());
        EXPECT_FALSE (tooltip.isPending());
    }
}

TEST_F (TooltipTest, SizesItselfToItsText)
{
    EXPECT_EQ (tooltip.getWidth(), 150);
    EXPECT_EQ (tooltip.getHeight(), 24);

    const struct
    {
        int length;
        int width;
    } cases[] { { 10, 150 }, { 20, 160 }, { 40, 300 }, { 95, 300 } };

    for (const auto& c : cases)
    {
        tooltip.setText (juce::String::repeatedString ("word ", 20).substring (0, c.length));
        EXPECT_EQ (tooltip.getWidth(), c.width) << c.length;
        EXPECT_GE (tooltip.getHeight(), 24) << c.length;
        EXPECT_EQ (tooltip.getHeight(), juce::jmax (24, (int) std::ceil (tooltip.createLayout ((float) c.width - 20.0f).getHeight()) + 14));
    }

    // Long texts wrap onto more lines.
    tooltip.setText (juce::String::repeatedString ("word ", 40));
    EXPECT_GT (tooltip.getHeight(), 40);
}

TEST_F (TooltipTest, StaysInsideItsParent)
{
    // The top control is at the top edge, so its tooltip goes below it.
    tooltip.handleHover (&top);
    tickAt (fakeNow + 1000);
    ASSERT_TRUE (shown());
    EXPECT_EQ (tooltip.getY(), 26 + 22 + 8);
    EXPECT_EQ (tooltip.getX(), 68 + 111 - tooltip.getWidth() / 2);

    // The left control is near the left edge: the tooltip is held 6 pixels in, above the control.
    tooltip.handleExit (&top);
    tooltip.handleHover (&left);
    tickAt (fakeNow + 1000);
    ASSERT_TRUE (shown());
    EXPECT_EQ (tooltip.getX(), 6);
    EXPECT_EQ (tooltip.getY(), 119 - tooltip.getHeight() - 8);

    // The right control is near the right edge.
    tooltip.handleExit (&left);
    tooltip.handleHover (&right);
    tickAt (fakeNow + 1000);
    EXPECT_EQ (tooltip.getRight(), 678 - 6);
    EXPECT_EQ (panel.getIndexOfChildComponent (&tooltip), panel.getNumChildComponents() - 1);
}

TEST_F (TooltipTest, PlacesItselfByControlsInsideOtherComponents)
{
    juce::Component group;
    juce::Component inner;
    panel.addAndMakeVisible (group);
    group.setBounds (40, 200, 200, 60);
    group.addAndMakeVisible (inner);
    inner.setBounds (28, 10, 40, 20);
    tooltip.registerTooltip (inner, "Inside a group");

    tooltip.handleHover (&inner);
    tickAt (fakeNow + 1000);
    ASSERT_TRUE (shown());
    EXPECT_EQ (tooltip.getBottom(), 200 + 10 - 8);
    EXPECT_EQ (tooltip.getX() + tooltip.getWidth() / 2, 40 + 28 + 20);
}

TEST_F (TooltipTest, ForgetsControlsThatGoFirst)
{
    {
        juce::Component shortLived;
        panel.addAndMakeVisible (shortLived);
        tooltip.registerTooltip (shortLived, "Gone soon");
    }

    // It no longer counts, and the tooltip's own end leaves it alone.
    EXPECT_EQ (tooltip.getNumRegistered(), 4);
}

//==============================================================================
TEST_F (EditorTest, RegistersEveryControlWithItsText)
{
    auto& tooltip = part<CustomTooltipComponent> ("tooltip");

    // The panel's sixteen controls and the band's eighteen.
    EXPECT_EQ (tooltip.getNumRegistered(), 34);
    EXPECT_EQ (tooltip.getTooltipFor (part ("presetName")), "KESTREL v1.0.0");
    EXPECT_EQ (tooltip.getTooltipFor (part ("cpu")), "Current plugin CPU load.");
    EXPECT_EQ (tooltip.getTooltipFor (part ("previousPreset")), "Previous preset");
    EXPECT_EQ (tooltip.getTooltipFor (part ("nextPreset")), "Next preset");
    EXPECT_EQ (tooltip.getTooltipFor (part ("boost")), "Activates boost mode, for extra feedback");
    EXPECT_EQ (tooltip.getTooltipFor (slider (ParameterIDs::dryLevel)), "Sets direct signal level. Lower it for send/return style blends.");
    EXPECT_EQ (tooltip.getTooltipFor (slider (ParameterIDs::rpin6)),
               "Controls delay time. Longer times get dirtier, reduce noise with more oversampling (top-left).");

    // Captions, value labels and the editor itself have none.
    for (auto* c : { static_cast<juce::Component*> (editor.get()), static_cast<juce::Component*> (&valueLabel (ParameterIDs::inputLevel)),
                     static_cast<juce::Component*> (&caption (ParameterIDs::c3)) })
        EXPECT_EQ (tooltip.getTooltipFor (*c), "");

    tooltip.registerTooltip (part ("cpu"), "Load");
    EXPECT_EQ (tooltip.getTooltipFor (part ("cpu")), "Load");
    EXPECT_EQ (tooltip.getNumRegistered(), 34);
    for (const auto* id :
         { "bandFold", "undo", "redo", "compare", ParameterIDs::delaySync, "tap", "tempoReadout", "presetMenu", ParameterIDs::modShape,
           ParameterIDs::modRate, ParameterIDs::modDepth, ParameterIDs::modSpread, ParameterIDs::glide, ParameterIDs::stereoMode,
           ParameterIDs::trails, ParameterIDs::duck, ParameterIDs::feedbackLpf, ParameterIDs::hold })
        EXPECT_NE (tooltip.getTooltipFor (part (id)), "") << id;
}
