#pragma once

#include "ParameterCurves.h"
#include "ParameterText.h"
#include "engine/ClockMotion.h"
#include "engine/PT2399DSMChannel.h"
#include "engine/PT2399Model.h"
#include "tempo/TempoSync.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>
#include <string_view>

/** The IDs of KESTREL's parameters. They are also the keys of the saved state, the editor's
    bindings and the factory presets; their order is the table's (parameterTable). */
namespace ParameterIDs
{
    inline constexpr const char* inputLevel = "INPUT_LEVEL";
    inline constexpr const char* dryLevel = "DRY_LEVEL";
    inline constexpr const char* wetLevel = "WET_LEVEL";
    inline constexpr const char* rpin6 = "RPIN6";
    inline constexpr const char* feedbackHpf = "FEEDBACK_HPF";
    inline constexpr const char* feedback = "FEEDBACK";
    inline constexpr const char* oversample = "OVERSAMPLE";
    inline constexpr const char* c3 = "C3";
    inline constexpr const char* c6 = "C6";
    inline constexpr const char* brightness = "BRIGHTNESS";
    inline constexpr const char* boostActivated = "BOOST_ACTIVATED";
    inline constexpr const char* passthrough = "PASSTHROUGH";
    inline constexpr const char* delaySync = "DELAY_SYNC";
    inline constexpr const char* modRate = "MOD_RATE";
    inline constexpr const char* modDepth = "MOD_DEPTH";
    inline constexpr const char* modShape = "MOD_SHAPE";
    inline constexpr const char* modSpread = "MOD_SPREAD";
    inline constexpr const char* glide = "GLIDE";
    inline constexpr const char* stereoMode = "STEREO_MODE";
    inline constexpr const char* trails = "TRAILS";
    inline constexpr const char* duck = "DUCK";
    inline constexpr const char* tap = "TAP";
    inline constexpr const char* feedbackLpf = "FEEDBACK_LPF";
    inline constexpr const char* hold = "HOLD";

    /** The three levels in dB, which share their curve, texts and off position. */
    bool isLevel (const juce::String& id);
}

//==============================================================================
/** The framework class that holds a parameter. */
enum class ParameterKind
{
    number,   // a float over a range
    choice,   // one of a list of texts; its value is the index
    toggle    // off or on, 0 or 1
};

/** How a number's travel maps onto its range: the framework's interval and skew, or a curve shaped by hand. */
enum class ParameterCurve
{
    skewed,
    level,
    feedback
};

/** How a parameter's value reads as text, and text as a value. */
enum class ParameterTextStyle
{
    framework,     // the framework's conversions for its kind
    plainNumber,   // the framework's text; read back alike in every locale
    level,         // "-6.0 dB", "-inf dB"
    delay,         // the delay time that a pin-6 setting gives, "144.3 ms"
    unit,          // the value with some decimals and a unit, "10 Hz"
    unitOffAtTop   // as unit, but "Off" at the top of the range, where the stage is skipped
};

/** How the editor reads out a value under its control, and reads back a value typed into it. */
enum class ParameterReadout
{
    hostText,           // as hosts show it, "0.50 Hz"; typed: the number
    level,              // whole decibels, "-inf dB" when off; typed: decibels, or "inf" for off
    delay,              // the delay that a pin-6 setting gives, in whole milliseconds; typed: milliseconds
    percent,            // a fraction in whole percent, "50%"; typed: percent
    wholeUnit,          // whole numbers of the unit, "10 Hz"; typed: the number
    wholeUnitOffAtTop   // as wholeUnit, but "Off" at the top of the range; typed: "off" too
};

/** Everything about one parameter, once: what hosts show and the editor, the audio thread, the
    saved state, the presets and the tools build on. */
struct ParameterRow
{
    const char* id;
    const char* name;   // as hosts show it
    ParameterKind kind;
    float defaultValue;   // in the parameter's own units; a choice's index, a toggle's 0 or 1

    // Numbers: the range, and how the travel covers it.
    float minimum = 0.0f, maximum = 1.0f, interval = 0.0f, skew = 1.0f;
    ParameterCurve curve = ParameterCurve::skewed;

    ParameterTextStyle text = ParameterTextStyle::framework;
    const char* unit = "";   // for ParameterTextStyle::unit, in UTF-8
    int decimals = 0;

    /** A choice's texts, in the order of their indices. */
    juce::StringArray (*choices)() = nullptr;

    /** The first release's parameters carry 1; those added later say when they came. */
    int versionHint = 1;

    // The editor's control for it, where it has one: the caption under it, its tooltip, its readout.
    const char* caption = "";
    const char* tooltip = "";
    ParameterReadout readout = ParameterReadout::hostText;
};

namespace ParameterChoices
{
    /** The engines' oversampling factors, in the order of the OVERSAMPLE parameter's choices. */
    inline constexpr std::array<int, 6> oversamplingFactors { 1, 2, 4, 8, 16, 32 };
    static_assert (oversamplingFactors.back() == PT2399Model::maxOversamplingFactor);

    /** "1x" to "32x", in the order of the factors. */
    juce::StringArray oversampling();

    /** The modulation's shapes, in the order of the engine's. */
    juce::StringArray modulationShapes();

    /** How the two chips are wired, STEREO_MODE's choices in the order of their indices. */
    enum StereoMode
    {
        dual,       // two chips side by side, each with its own input and feedback
        pingPong,   // both inputs into the left chip; each chip's feedback into the other
        cross       // each chip's own input; each chip's feedback into the other
    };

    juce::StringArray stereoModes();
}

/** KESTREL's parameters, in the order of the host's numbering. */
inline constexpr std::array parameterTable {
    ParameterRow { .id = ParameterIDs::inputLevel,
                   .name = "Input Level",
                   .kind = ParameterKind::number,
                   .defaultValue = 0.0f,
                   .minimum = silenceDecibels,
                   .maximum = 12.0f,
                   .curve = ParameterCurve::level,
                   .text = ParameterTextStyle::level,
                   .caption = "IN",
                   .tooltip = "Drives the delay input stage. Push for grit and denser repeats; pull back for cleaner echoes.",
                   .readout = ParameterReadout::level },
    ParameterRow { .id = ParameterIDs::dryLevel,
                   .name = "Dry Level",
                   .kind = ParameterKind::number,
                   .defaultValue = 0.0f,
                   .minimum = silenceDecibels,
                   .maximum = 12.0f,
                   .curve = ParameterCurve::level,
                   .text = ParameterTextStyle::level,
                   .caption = "DRY",
                   .tooltip = "Sets direct signal level. Lower it for send/return style blends.",
                   .readout = ParameterReadout::level },
    ParameterRow { .id = ParameterIDs::wetLevel,
                   .name = "Wet Level",
                   .kind = ParameterKind::number,
                   .defaultValue = 0.0f,
                   .minimum = silenceDecibels,
                   .maximum = 12.0f,
                   .curve = ParameterCurve::level,
                   .text = ParameterTextStyle::level,
                   .caption = "WET",
                   .tooltip = "Sets repeat level at output. Balance with DRY for subtle ambience or full-on delay.",
                   .readout = ParameterReadout::level },
    ParameterRow { .id = ParameterIDs::rpin6,
                   .name = "Delay Time",
                   .kind = ParameterKind::number,
                   .defaultValue = PT2399DSMChannel::firstRpin6,
                   .minimum = PT2399Model::minRpin6,
                   .maximum = PT2399Model::maxRpin6,
                   .interval = 0.01f,
                   .skew = 0.4f,
                   .text = ParameterTextStyle::delay,
                   .caption = "Delay",
                   .tooltip = "Controls delay time. Longer times get dirtier, reduce noise with more oversampling (top-left).",
                   .readout = ParameterReadout::delay },
    ParameterRow { .id = ParameterIDs::feedbackHpf,
                   .name = "HPF",
                   .kind = ParameterKind::number,
                   .defaultValue = PT2399DSMChannel::firstFeedbackHpfHz,
                   .minimum = PT2399Model::minFeedbackHpfHz,
                   .maximum = PT2399Model::maxFeedbackHpfHz,
                   .interval = 1.0f,
                   .text = ParameterTextStyle::unit,
                   .unit = " Hz",
                   .caption = "HPF",
                   .tooltip = "High-pass filter inside the feedback loop. Raise it to stop low-end buildup in repeats.",
                   .readout = ParameterReadout::wholeUnit },
    ParameterRow { .id = ParameterIDs::feedback,
                   .name = "Feedback",
                   .kind = ParameterKind::number,
                   .defaultValue = 0.0f,
                   .maximum = PT2399Model::maxFeedback,
                   .curve = ParameterCurve::feedback,
                   .text = ParameterTextStyle::plainNumber,
                   .caption = "Feedback",
                   .tooltip = "Feeds repeats back into the line. Higher values extend tails and can push into self-oscillation.",
                   .readout = ParameterReadout::percent },
    ParameterRow { .id = ParameterIDs::oversample,
                   .name = "Oversample",
                   .kind = ParameterKind::choice,
                   .defaultValue = 4.0f,
                   .choices = ParameterChoices::oversampling,
                   .tooltip = "Oversampling factor. Higher settings reduce noise in DSM, classic PT2399 is 16x." },
    ParameterRow { .id = ParameterIDs::c3,
                   .name = "DSM",
                   .kind = ParameterKind::number,
                   .defaultValue = 100.0f,
                   .minimum = 22.0f,
                   .maximum = 200.0f,
                   .interval = 0.1f,
                   .skew = 0.5f,
                   .text = ParameterTextStyle::unit,
                   .unit = " nF",
                   .decimals = 1,
                   .caption = "DSM",
                   .tooltip = "Shapes pre-delay filtering around the DSM stage. Tune texture from smoother to grainier.",
                   .readout = ParameterReadout::wholeUnit },
    ParameterRow { .id = ParameterIDs::c6,
                   .name = "Demod",
                   .kind = ParameterKind::number,
                   .defaultValue = 100.0f,
                   .minimum = 22.0f,
                   .maximum = 200.0f,
                   .interval = 0.1f,
                   .skew = 0.5f,
                   .text = ParameterTextStyle::unit,
                   .unit = " nF",
                   .decimals = 1,
                   .caption = "Demod",
                   .tooltip = "Shapes post-delay demod filtering. Use it to tame fizz or open up top-end detail.",
                   .readout = ParameterReadout::wholeUnit },
    ParameterRow { .id = ParameterIDs::brightness,
                   .name = "Brightness",
                   .kind = ParameterKind::number,
                   .defaultValue = 0.0f,
                   .maximum = 100.0f,
                   .interval = 1.0f,
                   .text = ParameterTextStyle::unit,
                   .unit = "%",
                   .caption = "Bright",
                   .tooltip = "Output tone tilt for repeats. Lower is darker/vintage, higher keeps echoes clear and cutting." },
    ParameterRow { .id = ParameterIDs::boostActivated,
                   .name = "Boost Activated",
                   .kind = ParameterKind::toggle,
                   .defaultValue = 0.0f,
                   .tooltip = "Activates boost mode, for extra feedback" },
    ParameterRow { .id = ParameterIDs::passthrough, .name = "Passthrough", .kind = ParameterKind::toggle, .defaultValue = 0.0f },
    ParameterRow { .id = ParameterIDs::delaySync,
                   .name = "Sync",
                   .kind = ParameterKind::choice,
                   .defaultValue = 0.0f,
                   .choices = TempoSync::choices,
                   .versionHint = 2,
                   .caption = "Sync",
                   .tooltip = "Sets the delay in note values of the tempo (D dotted, T triplet). On Free the Delay knob sets it. "
                              "A note too long or too short for the chip is halved or doubled until it fits." },
    ParameterRow { .id = ParameterIDs::modRate,
                   .name = "Mod Rate",
                   .kind = ParameterKind::number,
                   .defaultValue = 0.5f,
                   .minimum = ClockMotion::slowestRateHz,
                   .maximum = ClockMotion::fastestRateHz,
                   .interval = 0.01f,
                   .skew = 0.3f,
                   .text = ParameterTextStyle::unit,
                   .unit = " Hz",
                   .decimals = 2,
                   .versionHint = 2,
                   .caption = "Rate",
                   .tooltip = "How fast the modulation moves the chip's clock, in cycles a second." },
    ParameterRow {
        .id = ParameterIDs::modDepth,
        .name = "Mod Depth",
        .kind = ParameterKind::number,
        .defaultValue = 0.0f,
        .maximum = ClockMotion::deepestCents,
        .interval = 1.0f,
        .text = ParameterTextStyle::unit,
        .unit = " cents",
        .versionHint = 2,
        .caption = "Depth",
        .tooltip = "How far the modulation bends the clock, and the echo's pitch with it, in cents. At 0 the clock stands still." },
    ParameterRow { .id = ParameterIDs::modShape,
                   .name = "Mod Shape",
                   .kind = ParameterKind::choice,
                   .defaultValue = 0.0f,
                   .choices = ParameterChoices::modulationShapes,
                   .versionHint = 2,
                   .caption = "Shape",
                   .tooltip = "How the modulation moves: Sine and Triangle sway evenly, Random wanders, Tape is a slow wow with a "
                              "faster flutter, as a worn tape transport." },
    ParameterRow {
        .id = ParameterIDs::modSpread,
        .name = "Spread",
        .kind = ParameterKind::number,
        .defaultValue = 90.0f,
        .maximum = ClockMotion::widestSpreadDegrees,
        .interval = 1.0f,
        .text = ParameterTextStyle::unit,
        .unit = "\xc2\xb0",
        .versionHint = 2,
        .caption = "Spread",
        .tooltip = "How far the right channel's modulation runs behind the left's, in degrees. For Random and Tape, 0 moves both "
                   "channels alike and 180 each on its own." },
    ParameterRow {
        .id = ParameterIDs::glide,
        .name = "Glide",
        .kind = ParameterKind::number,
        .defaultValue = 0.0f,
        .maximum = ClockMotion::longestGlideMs,
        .interval = 1.0f,
        .skew = 0.4f,
        .text = ParameterTextStyle::unit,
        .unit = " ms",
        .versionHint = 2,
        .caption = "Glide",
        .tooltip = "How long the clock takes to follow a new delay time, as turning the chip's pot does: the echo's pitch swoops. "
                   "At 0 a new time holds from the next block." },
    ParameterRow { .id = ParameterIDs::stereoMode,
                   .name = "Stereo",
                   .kind = ParameterKind::choice,
                   .defaultValue = 0.0f,
                   .choices = ParameterChoices::stereoModes,
                   .versionHint = 3,
                   .caption = "Stereo",
                   .tooltip = "How the two chips are wired. Dual: one chip a side. Ping-pong: both inputs into the left chip, the "
                              "repeats crossing from side to side. Cross: each side its own input, the repeats crossing over." },
    ParameterRow { .id = ParameterIDs::trails,
                   .name = "Trails",
                   .kind = ParameterKind::toggle,
                   .defaultValue = 0.0f,
                   .versionHint = 3,
                   .caption = "Trails",
                   .tooltip = "With Passthrough on, the echoes already in the chips ring out and die away instead of stopping." },
    ParameterRow { .id = ParameterIDs::duck,
                   .name = "Duck",
                   .kind = ParameterKind::number,
                   .defaultValue = 0.0f,
                   .maximum = 100.0f,
                   .interval = 1.0f,
                   .text = ParameterTextStyle::unit,
                   .unit = "%",
                   .versionHint = 3,
                   .caption = "Duck",
                   .tooltip = "How far the repeats step back while you play: at 100 % they drop by 24 dB under a loud input, and "
                              "swell up again in the gaps." },
    ParameterRow { .id = ParameterIDs::tap,
                   .name = "Tap",
                   .kind = ParameterKind::toggle,
                   .defaultValue = 0.0f,
                   .versionHint = 3,
                   .tooltip = "Each press is a tap, as the Tap switch's: map it to a footswitch or a controller in the host." },
    ParameterRow { .id = ParameterIDs::feedbackLpf,
                   .name = "LPF",
                   .kind = ParameterKind::number,
                   .defaultValue = PT2399Model::maxFeedbackLpfHz,
                   .minimum = PT2399Model::minFeedbackLpfHz,
                   .maximum = PT2399Model::maxFeedbackLpfHz,
                   .interval = 1.0f,
                   .skew = 0.4f,
                   .text = ParameterTextStyle::unitOffAtTop,
                   .unit = " Hz",
                   .versionHint = 4,
                   .caption = "LPF",
                   .tooltip = "Low-pass filter inside the feedback loop: each repeat darker than the last. Off at the top.",
                   .readout = ParameterReadout::wholeUnitOffAtTop },
    ParameterRow { .id = ParameterIDs::hold,
                   .name = "Hold",
                   .kind = ParameterKind::toggle,
                   .defaultValue = 0.0f,
                   .versionHint = 4,
                   .caption = "Hold",
                   .tooltip = "Holds the repeats: nothing new goes in, and what is in the line goes round for as long as you "
                              "hold the switch. Shift-click, or right-click and choose Latch, to keep it on until the next click." },
};

inline constexpr int numParameters = (int) parameterTable.size();

/** A parameter's place in the table, found while compiling: an ID that is not there does not compile. */
struct ParameterIndex
{
    consteval ParameterIndex (const char* id) : value (find (id)) {}

    const size_t value;

    static constexpr size_t find (std::string_view id)
    {
        for (size_t i = 0; i < parameterTable.size(); ++i)
            if (id == parameterTable[i].id)
                return i;

        throw "no parameter has this ID";
    }
};

/** The table's entry for an ID, or null. */
const ParameterRow* findParameterRow (const juce::String& id);

/** Builds the parameters of the table, in its order. */
namespace KestrelParameters
{
    juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
}
