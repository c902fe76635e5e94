#pragma once

#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <unordered_map>

/** The kinds of parameter control the editor shows. */
enum ControlKind : int32_t
{
    smallKnob = 0,
    bigKnob = 2,
    verticalSlider = 3
};

/** One parameter control: its slider, the caption under it, and the value label under a level slider.
    The attachment is declared last, so it goes before the slider it watches. */
struct ParameterControl
{
    juce::Slider slider;
    juce::Label captionLabel;
    juce::Label valueLabel;
    juce::String displayName;
    juce::String parameterID;
    int32_t kind = smallKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

//==============================================================================
/** KESTREL's editor: nine parameter controls drawn from film strips, the oversampling box, the boost
    switch, the factory presets, the CPU label, a dot display of the recent output level and its own
    tooltips, on a fixed 678 x 340 panel.
*/
class PT2399EffectEditor  : public juce::AudioProcessorEditor,
                            public juce::Timer
{
public:
    //==============================================================================
    /** Draws rotary sliders from a strip of square frames; the small-knob instance adds a range arc. */
    class FilmStripLookAndFeel  : public juce::LookAndFeel_V4
    {
    public:
        ~FilmStripLookAndFeel() override = default;

        void setFilmStrip (const juce::Image& strip);

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

        juce::Image filmStrip;
        int32_t numFrames = 0;
        int32_t frameSize = 0;
        bool drawRangeArc = false;
    };

    /** Draws vertical sliders as a track image with a thumb frame from a 67-frame strip. */
    class FilmStripSliderLookAndFeel  : public juce::LookAndFeel_V4
    {
    public:
        ~FilmStripSliderLookAndFeel() override = default;

        void setFilmStrip (const juce::Image& strip, const juce::Image& track);

        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

        static constexpr int32_t thumbFrames = 67;

        juce::Image filmStrip;
        juce::Image trackImage;
        int32_t numFrames = 0;
        int32_t frameHeight = 0;
    };

    /** Draws a toggle button from a two-frame strip: off above, on below. */
    class FilmStripToggleButtonLookAndFeel  : public juce::LookAndFeel_V4
    {
    public:
        ~FilmStripToggleButtonLookAndFeel() override = default;

        void setFilmStrip (const juce::Image& strip);

        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;

        juce::Image filmStrip;
        int32_t numFrames = 0;
        int32_t frameHeight = 0;
    };

    /** Makes the embedded typeface the font of labels, buttons, combo boxes and menus. */
    class UIFontLookAndFeel  : public juce::LookAndFeel_V4
    {
    public:
        ~UIFontLookAndFeel() override = default;

        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        juce::Font getPopupMenuFont() override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        juce::Font getLabelFont (juce::Label&) override;

        juce::Typeface::Ptr typeface;
    };

    /** The editor's own tooltip: a dark rounded box of wrapped white text. */
    class CustomTooltipComponent  : public juce::Component
    {
    public:
        ~CustomTooltipComponent() override = default;

        void paint (juce::Graphics&) override;

        juce::TextLayout createLayout (float maxWidth) const;
        void updateSize();

        juce::Typeface::Ptr typeface;
        juce::String text;
    };

    /** Reports hovering over registered controls, and a click on the preset name. */
    class KnobTooltipMouseListener  : public juce::MouseListener
    {
    public:
        explicit KnobTooltipMouseListener (PT2399EffectEditor& ownerEditor) : owner (&ownerEditor) {}

        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        PT2399EffectEditor* owner;
    };

    //==============================================================================
    explicit PT2399EffectEditor (PT2399EffectDSMProcessor&);
    ~PT2399EffectEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    //==============================================================================
    void registerTooltip (juce::Component&, const juce::String& text);
    void handleTooltipHover (juce::Component*);
    void handleTooltipExit (juce::Component*);
    void checkPendingTooltip();
    void positionTooltip (juce::Component*);

    void updateReadout (ParameterControl&);
    void updateAllReadouts();
    void applyTypedValue (ParameterControl&);

    void applyPreset (int index);
    void updatePresetLabel();

    /** The caption or value text of a control at a slider value, in whole numbers. */
    static juce::String readoutText (const juce::String& parameterID, double value);

    /** The display row, 0 (top) to 4, of a scope value. */
    static int32_t scopeRowFor (float value);

    static bool isLevelParameter (const juce::String& parameterID);

    static constexpr int editorWidth = 678;
    static constexpr int editorHeight = 340;
    static constexpr int scopeColumns = 20;

    /** Where the tooltip delay reads the time; tests replace it with a clock of their own. */
    juce::uint32 (*tooltipClock)() = &juce::Time::getMillisecondCounter;

    // The editor's parts, in the order they are built and the reverse order they go.
    PT2399EffectDSMProcessor& audioProcessor;
    std::vector<std::unique_ptr<ParameterControl>> parameterControls;
    juce::ComboBox oversampleBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> oversampleAttachment;
    juce::ToggleButton boostButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> boostAttachment;
    juce::Label presetLabel;
    juce::TextButton previousPresetButton;
    juce::TextButton nextPresetButton;
    juce::Label cpuLabel;
    bool updatingReadouts = false;
    bool snappingLevel = false;
    std::array<int32_t, scopeColumns> scopeLevels;
    int32_t currentPreset = 0;
    KnobTooltipMouseListener tooltipListener { *this };
    UIFontLookAndFeel uiFontLookAndFeel;
    FilmStripLookAndFeel bigKnobLookAndFeel;
    FilmStripLookAndFeel smallKnobLookAndFeel;
    FilmStripSliderLookAndFeel sliderLookAndFeel;
    FilmStripToggleButtonLookAndFeel toggleLookAndFeel;
    CustomTooltipComponent tooltipComponent;
    std::unordered_map<juce::Component*, juce::String> tooltipTexts;
    juce::Component* shownTooltipTarget = nullptr;
    juce::Component* pendingTooltipTarget = nullptr;
    juce::uint32 tooltipShowTime = 0;
    bool tooltipPending = false;
    juce::Rectangle<float> scopeBounds;

private:
    void addParameterControls();
    void handleValueChange (ParameterControl&);
    void updateScope();
    void updateCpuLabel();
    ParameterControl* findControl (const juce::String& parameterID) const;
    juce::Font makeFont (float height) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PT2399EffectEditor)
};
