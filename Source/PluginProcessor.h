#pragma once

#include "PT2399DSMChannel.h"
#include "ParameterReader.h"
#include "Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

/** KESTREL's processor: two PT2399 engines, one per channel, between a smoothed input gain and a
    compressed, smoothed dry/wet mix with a passthrough crossfade. It publishes a smoothed load
    figure and a 1 kHz stream of output levels for the editor, without locks.
*/
class PT2399EffectDSMProcessor  : public juce::AudioProcessor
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

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    //==============================================================================
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override                         { return true; }

    const juce::String getName() const override             { return "KESTREL"; }
    bool acceptsMidi() const override                       { return false; }
    bool producesMidi() const override                      { return false; }
    double getTailLengthSeconds() const override            { return 2.0; }

    int getNumPrograms() override                           { return 1; }
    int getCurrentProgram() override                        { return 0; }
    void setCurrentProgram (int) override                   {}
    const juce::String getProgramName (int) override        { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Takes the oldest value of the output-level stream; false when there is none. Editor side only. */
    bool popScopeValue (float& value);

    /** Folds one block's processing time into the smoothed load, in percent of the block's duration. */
    static float smoothedLoad (float previousLoad, double elapsedSeconds, double blockSeconds);

    /** Level in dB to gain; -96 dB and below is silence. */
    static float levelToGain (float decibels);

    int getCurrentOversampleIndex() const noexcept                  { return currentOversampleIndex; }
    const PT2399DSMChannel& getEngine (int channel) const noexcept  { return *dsmChannels[(size_t) channel]; }
    double getEngineSampleRate() const noexcept                     { return sampleRate; }

    static constexpr std::array<int, 6> oversamplingFactors { 1, 2, 4, 8, 16, 32 };
    static constexpr int defaultOversampleIndex = 4;
    static constexpr uint32_t scopeFifoSize = 2048;

    juce::AudioProcessorValueTreeState parameters;

    /** Smoothed processing load in percent, written by the audio thread. */
    std::atomic<float> cpuLoad { 0.0f };

private:
    void rebuildEngines (int oversampleIndex);
    void processSection (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length);
    void pushScopeValue (float value);

    std::array<std::unique_ptr<PT2399DSMChannel>, 2> dsmChannels;
    juce::dsp::Compressor<float> wetCompressor;
    int currentOversampleIndex = defaultOversampleIndex;
    double sampleRate = 48000.0;
    juce::AudioBuffer<float> dryBuffer;

    ParameterReader inputLevelParam;
    ParameterReader dryLevelParam;
    ParameterReader wetLevelParam;
    ParameterReader rpin6Param;
    ParameterReader feedbackHpfParam;
    ParameterReader feedbackParam;
    ParameterReader c3Param;
    ParameterReader c6Param;
    ParameterReader brightnessParam;
    ParameterReader boostActivatedParam;
    ParameterReader passthroughParam;
    ParameterReader oversampleParam;

    double blockDurationSeconds = 0.0;
    juce::SmoothedValue<float> inputGain, dryGain, wetGain, passthroughMix;
    double scopeInterval = 1.0;
    double scopeCounter = 0.0;
    std::array<float, scopeFifoSize> scopeFifo {};
    std::atomic<uint32_t> scopeWriteIndex { 0 };
    std::atomic<uint32_t> scopeReadIndex { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PT2399EffectDSMProcessor)
};
