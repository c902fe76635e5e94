#include "PluginProcessor.h"

#include "EchoTail.h"
#include "FiniteSamples.h"
#include "OutputDisplay.h"
#include "ParameterDocument.h"
#include "editor/PluginEditor.h"
#include "platform/SafeXmlText.h"
#include "tempo/TempoSync.h"

#include <algorithm>
#include <chrono>

namespace
{
    using ParameterCurves::gainForLevel;
}

//==============================================================================
PT2399EffectDSMProcessor::PT2399EffectDSMProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, ParameterDocument::rootTag, createParameterLayout())
{
    for (size_t channel = 0; channel < dsmChannels.size(); ++channel)
        dsmChannels[channel] = std::make_unique<PT2399DSMChannel> (ParameterChoices::oversamplingFactors[(size_t) currentOversampleIndex],
                                                                   (int) channel);

    // The host's taps wait for the message thread; a tool without one has no taps to take.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimerHz (30);
}

PT2399EffectDSMProcessor::~PT2399EffectDSMProcessor()
{
    stopTimer();
}

juce::AudioProcessorValueTreeState::ParameterLayout PT2399EffectDSMProcessor::createParameterLayout()
{
    return KestrelParameters::createLayout();
}

PT2399EffectDSMProcessor::EngineSetup PT2399EffectDSMProcessor::getEngineSetup() const noexcept
{
    // Only what the audio thread publishes atomically: the engines themselves it may be rebuilding.
    const auto index = currentOversampleIndex.load();
    const auto factor = ParameterChoices::oversamplingFactors[(size_t) index];
    return { index, factor, prepared.load() ? factor * PT2399Model::bitsPerFactor : 0, sampleRate.load() };
}

//==============================================================================
void PT2399EffectDSMProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate;

    // At the oversampling the parameter holds, so that a restored state starts on it.
    const auto index = (int) parameterValues.load (ParameterIDs::oversample);

    for (auto& engine : dsmChannels)
        engine->prepare (newSampleRate);

    if (index != currentOversampleIndex.load())
        useOversampling (index);

    prepared = true;

    // Threshold -18 dB, ratio 4, attack 8 ms, release 220 ms.
    wetCompressor.prepare (newSampleRate, -18.0f, 4.0f, 8.0f, 220.0f);

    const auto resetGain = [newSampleRate] (juce::SmoothedValue<float>& gain, double rampSeconds, float value)
    {
        gain.reset (newSampleRate, rampSeconds);
        gain.setCurrentAndTargetValue (value);
    };

    namespace ID = ParameterIDs;
    resetGain (inputGain, 0.2, gainForLevel (parameterValues.load (ID::inputLevel)));
    dryWetMix.prepare (newSampleRate, gainForLevel (parameterValues.load (ID::dryLevel)),
                       gainForLevel (parameterValues.load (ID::wetLevel)), parameterValues.load (ID::passthrough) >= 0.5f,
                       parameterValues.load (ID::trails) >= 0.5f);
    wetDucker.prepare (newSampleRate, duckDepth());
    const auto rampSteps = (int) (engineRampSeconds * newSampleRate / engineRampStepSamples);
    brightness.prepare (engineRampStepSamples, rampSteps);
    feedback.prepare (engineRampStepSamples, rampSteps);
    enginesAfresh = true;
    hostBypass.prepare (newSampleRate);

    // At least one sample, so that every block can be processed in pieces that fit.
    const auto dryLength = juce::jmax (samplesPerBlock, 1);
    if (dryBuffer.getNumChannels() != 2 || dryBuffer.getNumSamples() != dryLength)
        dryBuffer.setSize (2, dryLength);

    // One display value per millisecond of audio.
    scopeCounter = 0.0;
    scopeInterval = juce::jmax (newSampleRate * 0.02 / 20.0, 1.0);
    scopeRing.clear();
}

void PT2399EffectDSMProcessor::releaseResources()
{}

//==============================================================================
PT2399EffectDSMProcessor::BlockSettings PT2399EffectDSMProcessor::readParameters()
{
    namespace ID = ParameterIDs;
    auto& values = parameterValues;

    inputGain.setTargetValue (gainForLevel (values.load (ID::inputLevel)));
    dryWetMix.setTargets (gainForLevel (values.load (ID::dryLevel)), gainForLevel (values.load (ID::wetLevel)),
                          values.load (ID::passthrough) >= 0.5f, values.load (ID::trails) >= 0.5f);
    wetDucker.setDepth (duckDepth());

    return { brightnessFor (values.load (ID::brightness)),
             values.load (ID::feedbackHpf),
             delayRpin6 (values.load (ID::rpin6), (int) values.load (ID::delaySync)),
             values.load (ID::feedback),
             values.load (ID::c3),
             values.load (ID::c6),
             values.load (ID::boostActivated) >= 0.5f,
             (int) values.load (ID::oversample),
             { values.load (ID::modRate), values.load (ID::modDepth), (int) values.load (ID::modShape), values.load (ID::modSpread),
               values.load (ID::glide) },
             (int) values.load (ID::stereoMode),
             values.load (ID::tap) >= 0.5f };
}

float PT2399EffectDSMProcessor::brightnessFor (float percent) noexcept
{
    return juce::jlimit (0.0f, 1.0f, percent * 0.01f);
}

float PT2399EffectDSMProcessor::duckDepth() noexcept
{
    return juce::jlimit (0.0f, 1.0f, parameterValues.load (ParameterIDs::duck) * 0.01f);
}

double PT2399EffectDSMProcessor::echoTailSeconds() const noexcept
{
    namespace ID = ParameterIDs;
    const auto rpin6 = delayRpin6 (parameterValues.peek (ID::rpin6), (int) parameterValues.peek (ID::delaySync));

    // In the chips' passband the loop's gain is the feedback: the tap's normalisation brings what
    // leaves the chip back to the level that went in.
    return EchoTail::seconds (PT2399DSMChannel::lineDelaySecondsFor (rpin6), parameterValues.peek (ID::feedback));
}

float PT2399EffectDSMProcessor::delayRpin6 (float knob, int sync) const noexcept
{
    // Synced to a note value, the delay is the note's length at the tempo, between the knob's steps.
    if (const auto* note = TempoSync::noteFor (sync))
        return TempoSync::rpin6For (*note, tempo.current().bpm);

    return knob;
}

void PT2399EffectDSMProcessor::useOversampling (int oversampleIndex)
{
    // The lines have room for every factor: nothing is allocated or freed here.
    currentOversampleIndex = oversampleIndex;

    for (auto& engine : dsmChannels)
        engine->rebuild (ParameterChoices::oversamplingFactors[(size_t) oversampleIndex]);
}

void PT2399EffectDSMProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void PT2399EffectDSMProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, true);
}

void PT2399EffectDSMProcessor::process (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;
    const auto startTime = std::chrono::steady_clock::now();

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    tempo.readHost (getPlayHead());
    const auto settings = readParameters();

    hostTap.read (settings.tap, audioTimeMs);
    audioTimeMs += numSamples * 1000.0 / sampleRate.load();

    if (settings.oversampleIndex != currentOversampleIndex.load())
        useOversampling (settings.oversampleIndex);

    for (int channel = 0; channel < numChannels; ++channel)
        dsmChannels[(size_t) channel]->setClockMotion (settings.motion);

    // Prepared afresh, the chips hold silence: the first block's settings take their place at once.
    if (std::exchange (enginesAfresh, false))
    {
        brightness.jumpTo (settings.brightness);
        feedback.jumpTo (settings.feedback);
        hostBypass.jumpTo (bypassed);
    }

    brightness.setTarget (settings.brightness);
    feedback.setTarget (settings.feedback);
    hostBypass.setBypassed (bypassed);

    // A block longer than announced goes through in pieces that fit dryBuffer, and a moving
    // brightness or feedback in pieces of their steps; the result is the same as in one piece.
    // Before the first prepareToPlay there is nothing to process with.
    const auto sectionLength = dryBuffer.getNumSamples();

    for (int start = 0; sectionLength > 0 && start < numSamples;)
    {
        const auto length = std::min ({ sectionLength, numSamples - start, brightness.samplesToNextStep(), feedback.samplesToNextStep() });

        for (int channel = 0; channel < numChannels; ++channel)
            dsmChannels[(size_t) channel]->setParameters (brightness.current(), settings.boost, settings.feedbackHpf, settings.rpin6,
                                                          feedback.current(), settings.c3, settings.c6);

        processSection (buffer, numChannels, start, length, settings);
        brightness.advance (length);
        feedback.advance (length);
        start += length;
    }

    // Against the block's own duration: hosts need not send the length they announced. Unprepared,
    // nothing was processed, and there is no load to tell.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startTime;
    cpuLoad.addBlock (elapsed.count(), sectionLength > 0 ? numSamples / sampleRate.load() : 0.0);
}

void PT2399EffectDSMProcessor::processSection (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length,
                                               const BlockSettings& settings)
{
    std::array<float*, 2> wet {};
    std::array<float*, 2> dry {};

    for (int channel = 0; channel < numChannels; ++channel)
    {
        wet[(size_t) channel] = buffer.getWritePointer (channel, start);
        dry[(size_t) channel] = dryBuffer.getWritePointer (channel);
    }

    applyInputGain (wet.data(), dry.data(), numChannels, length);
    dryWetMix.fadeChipInput (wet.data(), numChannels, length);
    routeChipInput (wet.data(), numChannels, length, settings.stereoMode);
    runEngines (wet.data(), numChannels, length, settings.stereoMode);
    wetCompressor.process (wet.data(), numChannels, length);
    wetDucker.process (dry.data(), wet.data(), numChannels, length);
    dryWetMix.mix (wet.data(), dry.data(), numChannels, length);
    hostBypass.process (wet.data(), dry.data(), numChannels, length);
    feedDisplay (wet.data(), numChannels, length);
}

/** Keeps the raw input as the dry signal and scales the wet one by the smoothed input gain. */
void PT2399EffectDSMProcessor::applyInputGain (float* const* wet, float* const* dry, int numChannels, int length)
{
    const auto apply = [&] (int channel, int i, float gain)
    {
        const auto x = FiniteSamples::orSilence (wet[channel][i]);
        dry[channel][i] = x;
        wet[channel][i] = x * gain;
    };

    // A gain that has arrived gives its target at every sample: read it once, and the loops have
    // no smoother in them.
    if (! inputGain.isSmoothing())
    {
        const auto gain = inputGain.getTargetValue();
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < length; ++i)
                apply (channel, i, gain);
        return;
    }

    for (int i = 0; i < length; ++i)
    {
        const auto gain = inputGain.getNextValue();
        for (int channel = 0; channel < numChannels; ++channel)
            apply (channel, i, gain);
    }
}

/** Ping-pong: both inputs, summed and halved, into the left chip; the right chip hears only the left's repeats. */
void PT2399EffectDSMProcessor::routeChipInput (float* const* wet, int numChannels, int length, int stereoMode)
{
    if (stereoMode != ParameterChoices::pingPong || numChannels != 2)
        return;

    for (int i = 0; i < length; ++i)
    {
        wet[0][i] = (wet[0][i] + wet[1][i]) * 0.5f;
        wet[1][i] = 0.0f;
    }
}

void PT2399EffectDSMProcessor::runEngines (float* const* wet, int numChannels, int length, int stereoMode)
{
    // Both engines in one pass where there are two: same samples, half the waiting. Ping-pong and
    // Cross wire each chip's feedback into the other; on a mono bus there is no other, as on Dual.
    const auto wiring = stereoMode == ParameterChoices::dual ? PT2399DSMChannel::Feedback::own : PT2399DSMChannel::Feedback::crossed;

    if (numChannels == 2)
        PT2399DSMChannel::processPair (*dsmChannels[0], wet[0], *dsmChannels[1], wet[1], length, wiring);
    else if (numChannels == 1)
        dsmChannels[0]->process (wet[0], length);
}

/** One display value per millisecond: the mean of the channels' output. */
void PT2399EffectDSMProcessor::feedDisplay (const float* const* output, int numChannels, int length)
{
    if (numChannels == 0)
        return;

    for (int i = 0; i < length; ++i)
    {
        auto sum = 0.0f;

        for (int channel = 0; channel < numChannels; ++channel)
            sum += output[channel][i];

        const auto mean = sum / (float) numChannels;
        scopeCounter += 1.0;

        while (scopeCounter >= scopeInterval)
        {
            scopeCounter -= scopeInterval;
            scopeRing.push (OutputDisplay::valueFor (mean));
        }
    }
}

//==============================================================================
bool PT2399EffectDSMProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    if (layouts.getMainInputChannelSet() != output)
        return false;

    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

//==============================================================================
void PT2399EffectDSMProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = ParameterDocument::write (parameters))
    {
        editorView.writeTo (*xml);
        tempo.writeTo (*xml);
        copyXmlToBinary (*xml, destData);
    }
}

SafeXmlText::Parsed PT2399EffectDSMProcessor::readState (const void* data, size_t sizeInBytes)
{
    auto parsed = SafeXmlText::parseStateBlob (data, sizeInBytes);

    if (parsed.xml != nullptr && ! ParameterDocument::isDocument (*parsed.xml))
        return { {}, "holds another plug-in's settings (its root element is " + parsed.xml->getTagName() + ")" };

    return parsed;
}

void PT2399EffectDSMProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A blob that is no state leaves every parameter as it is; a host has no use for the reason.
    takeState (data, (size_t) juce::jmax (sizeInBytes, 0));
}

juce::String PT2399EffectDSMProcessor::takeState (const void* data, size_t sizeInBytes)
{
    const auto parsed = readState (data, sizeInBytes);

    if (parsed.xml == nullptr)
        return parsed.problem;

    restore (*parsed.xml);
    return {};
}

void PT2399EffectDSMProcessor::restoreDefaults()
{
    juce::XmlElement nothing (ParameterDocument::rootTag);
    restore (nothing);
}

void PT2399EffectDSMProcessor::restore (juce::XmlElement& state)
{
    // The editor's view and the own tempo are no parameters: they stay out of the parameter tree.
    editorView.takeFrom (state);
    tempo.takeFrom (state);

    // A host's state loads what it can: a damaged value leaves its parameter as it is.
    ParameterDocument::load (state, parameters);
}

//==============================================================================
void PT2399EffectDSMProcessor::applyTappedBeat (double beatMs)
{
    const auto seconds = beatMs * 0.001;

    if (TempoSync::noteFor ((int) parameterValues.load (ParameterIDs::delaySync)) != nullptr)
    {
        tempo.setOwnBpm (60.0 / seconds);
        return;
    }

    // Set as the user would turn the knob, so that a host records it.
    auto& delay = *parameters.getParameter (ParameterIDs::rpin6);
    const auto rpin6 = (float) PT2399DSMChannel::rpin6ForLineDelay (TempoSync::fitToChip (seconds).seconds);
    delay.beginChangeGesture();
    delay.setValueNotifyingHost (delay.convertTo0to1 (rpin6));
    delay.endChangeGesture();
}

void PT2399EffectDSMProcessor::timerCallback()
{
    if (const auto beat = hostTap.takeBeat())
        applyTappedBeat (*beat);
}

//==============================================================================
juce::AudioProcessorEditor* PT2399EffectDSMProcessor::createEditor()
{
    return new PT2399EffectEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PT2399EffectDSMProcessor();
}
