#pragma once

#include "ChipInputFade.h"
#include "DryWetMix.h"
#include "HoldingLoop.h"
#include "HostBypass.h"
#include "InputGain.h"
#include "LoadMeter.h"
#include "ParameterModulation.h"
#include "ParameterReaders.h"
#include "Parameters.h"
#include "SteppedRamp.h"
#include "WetCompressor.h"
#include "WetDucker.h"
#include "compare/ABCompare.h"
#include "editorstate/EditorView.h"
#include "editorstate/ScopeRing.h"
#include "engine/PT2399DSMChannel.h"
#include "midilearn/MidiLearn.h"
#include "platform/SafeXmlText.h"
#include "tempo/HostTap.h"
#include "tempo/TempoSource.h"
#include "undo/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

/** KESTREL's processor: two PT2399 engines, one per channel, between a smoothed input gain and a
    compressed, smoothed dry/wet mix with a passthrough crossfade. It publishes a smoothed load
    figure and a 1 kHz stream of output levels for the editor, without locks.
*/
class PT2399EffectDSMProcessor : public juce::AudioProcessor,
                                 private juce::Timer
{
public:
    PT2399EffectDSMProcessor();
    ~PT2399EffectDSMProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    /** The host's bypass: the output fades to the input while the chips run on (HostBypass). */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlockBypassed;

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    //==============================================================================
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "KESTREL"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 2.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** A saved state's settings, taken as setStateInformation takes them; for a blob that holds
        none, every parameter stays as it is, and the reason comes back as a phrase after "the
        state" (see readState). Empty when the state was taken. */
    juce::String takeState (const void* data, size_t sizeInBytes);

    /** Every parameter at its default, the own tempo and the editor's view too: a state that names nothing. */
    void restoreDefaults();

    /** The parameter tree of a saved state, or why the blob holds none, as a phrase after "the
        state" ("is not UTF-8 text", "holds another plug-in's settings ..."). */
    static SafeXmlText::Parsed readState (const void* data, size_t sizeInBytes);

    //==============================================================================
    /** Takes the oldest value of the output-level stream; false when there is none. Editor side only. */
    bool popScopeValue (float& value) noexcept { return scopeRing.pop (value); }

    /** What both engines run at, for diagnostics; from any thread. */
    struct EngineSetup
    {
        int oversampleIndex;
        int oversamplingFactor;
        int delayLengthBits;   // 0 until prepared
        double sampleRate;
    };

    EngineSetup getEngineSetup() const noexcept;

    juce::AudioProcessorValueTreeState parameters;

    /** Smoothed processing load in percent, folded in by the audio thread. */
    LoadMeter cpuLoad;

    /** How this instance's editor shows itself, kept with the state; the audio never reads it. */
    EditorView editorView;

    /** The tempo the delay follows when it is synced to note values: the host's, or this instance's own. */
    TempoSource tempo;

    /** What a host's modulator adds to the parameters the audio reads, leaving the parameters alone. */
    ParameterModulation modulation;

    /** The A/B compare: the parameters are the active setting, the other is kept aside, with the state. */
    ABCompare compare { parameters };

    /** What the user did in the editor, to undo and redo; kept while the instance lives, never saved. */
    UndoHistory undoHistory { parameters, compare, tempo };

    /** MIDI controllers and notes learnt for parameters, and program changes choosing presets: the
        formats with a MIDI input hand their messages here. The assignments are kept with the state. */
    MidiLearn midiLearn { parameters, undoHistory };

    /** How long the echo rings on after the input falls silent at the current delay and feedback,
        modulation included; infinite where the repeats sustain themselves. From any thread. */
    double echoTailSeconds() const noexcept;

    /** Message thread: a tapped beat, from the Tap switch or the TAP parameter. On "Free" it sets
        the delay through the Delay Time parameter, as the user would turn the knob; with a note
        value it sets the instance's own tempo. */
    void applyTappedBeat (double beatMs);

private:
    float delayRpin6 (float knob, int sync) const noexcept;
    void useOversampling (int oversampleIndex);

    // What the engines take of a block's parameters.
    static ClockMotion::Settings clockMotionOf (const BlockParameters&) noexcept;
    static float brightnessOf (const BlockParameters&) noexcept;

    /** Message thread: takes the beats that the TAP parameter made, and what MIDI asked for. */
    void timerCallback() override;

    void process (juce::AudioBuffer<float>&, bool bypassed);
    void restore (juce::XmlElement& state);

    // The stages of a piece of a block, in order.
    /** True when the section ended a round of Hold's loop. */
    bool processSection (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length, int stereoMode);
    static void routeChipInput (const StageBlock&, int stereoMode) noexcept;
    void runEngines (const StageBlock&, int stereoMode);
    void feedDisplay (const StageBlock&);

    std::array<std::unique_ptr<PT2399DSMChannel>, 2> dsmChannels;
    InputGain inputGain;
    ChipInputFade chipInput;
    WetCompressor wetCompressor;
    WetDucker wetDucker;
    DryWetMix dryWetMix;
    HostBypass hostBypass;
    HoldingLoop holdingLoop;

    // Brightness moves the chips' filters' corners, and feedback the level of what goes round the
    // loop: a jump rings the filters or steps the echoes. Each is ramped as the levels are, in
    // steps every 32 samples, small enough to sound smooth and few enough to cost nothing.
    static constexpr double engineRampSeconds = 0.2;
    static constexpr int engineRampStepSamples = 32;
    SteppedRamp brightness, feedback;
    bool enginesAfresh = false;   // prepared, no block run since
    HostTap hostTap;
    double audioTimeMs = 0.0;   // the audio's own clock for the host's taps
    std::atomic<int> currentOversampleIndex { (int) parameterTable[ParameterIndex (ParameterIDs::oversample).value].defaultValue };
    std::atomic<bool> prepared { false };
    std::atomic<double> sampleRate { 48000.0 };   // published for getEngineSetup
    juce::AudioBuffer<float> dryBuffer;
    ParameterReaders parameterValues { parameters, modulation };

    double scopeInterval = 1.0;
    double scopeCounter = 0.0;
    ScopeRing scopeRing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PT2399EffectDSMProcessor)
};
