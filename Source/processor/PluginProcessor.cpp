#include "PluginProcessor.h"

#include "EchoTail.h"
#include "ParameterDocument.h"
#include "editor/PluginEditor.h"
#include "editorstate/OutputDisplay.h"
#include "platform/SafeXmlText.h"
#include "tempo/TempoSync.h"

#include <algorithm>
#include <chrono>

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

    // The host's taps and MIDI wait for the message thread; a tool without one has none to take.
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
    const auto block = parameterValues.readAll();

    for (auto& engine : dsmChannels)
        engine->prepare (newSampleRate);

    // At the oversampling the parameter holds, so that a restored state starts on it.
    if (const auto index = block.choice (ParameterIDs::oversample); index != currentOversampleIndex.load())
        useOversampling (index);

    prepared = true;

    // The stages start at the parameters' values, no ramp under way.
    inputGain.prepare (newSampleRate);
    chipInput.prepare (newSampleRate);
    wetCompressor.prepare (newSampleRate);
    wetDucker.prepare (newSampleRate);
    dryWetMix.prepare (newSampleRate);
    hostBypass.prepare (newSampleRate);
    holdingLoop.prepare (newSampleRate, engineRampSeconds);
    inputGain.reset (block);
    chipInput.reset (block);
    wetDucker.reset (block);
    dryWetMix.reset (block);
    holdingLoop.reset();

    const auto rampSteps = (int) (engineRampSeconds * newSampleRate / engineRampStepSamples);
    brightness.prepare (engineRampStepSamples, rampSteps);
    feedback.prepare (engineRampStepSamples, rampSteps);
    enginesAfresh = true;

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
ClockMotion::Settings PT2399EffectDSMProcessor::clockMotionOf (const BlockParameters& block) noexcept
{
    namespace ID = ParameterIDs;
    return { block[ID::modRate], block[ID::modDepth], block.choice (ID::modShape), block[ID::modSpread], block[ID::glide] };
}

float PT2399EffectDSMProcessor::brightnessOf (const BlockParameters& block) noexcept
{
    return juce::jlimit (0.0f, 1.0f, block[ParameterIDs::brightness] * 0.01f);
}

double PT2399EffectDSMProcessor::echoTailSeconds() const noexcept
{
    namespace ID = ParameterIDs;
    const auto rpin6 = delayRpin6 (parameterValues.peek (ID::rpin6), (int) parameterValues.peek (ID::delaySync));
    const auto holding = parameterValues.peek (ID::hold) >= 0.5f;
    const auto loopFeedback = holding ? HoldingLoop::sustainingFeedback : parameterValues.peek (ID::feedback);

    // In the chips' passband the loop's gain is the feedback: the tap's normalisation brings what
    // leaves the chip back to the level that went in.
    return EchoTail::seconds (PT2399DSMChannel::lineDelaySecondsFor (rpin6), loopFeedback);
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
    namespace ID = ParameterIDs;
    juce::ScopedNoDenormals noDenormals;
    const auto startTime = std::chrono::steady_clock::now();

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    tempo.readHost (getPlayHead());
    const auto block = parameterValues.readAll();

    hostTap.read (block.isOn (ID::tap), audioTimeMs);

    if (midiLearn.takeTap())
        hostTap.tap (audioTimeMs);
    audioTimeMs += numSamples * 1000.0 / sampleRate.load();

    if (const auto index = block.choice (ID::oversample); index != currentOversampleIndex.load())
        useOversampling (index);

    for (int channel = 0; channel < numChannels; ++channel)
        dsmChannels[(size_t) channel]->setClockMotion (clockMotionOf (block));

    const auto rpin6 = delayRpin6 (block[ID::rpin6], block.choice (ID::delaySync));
    holdingLoop.setTargets (block.isOn (ID::hold), PT2399DSMChannel::lineDelaySecondsFor (rpin6));

    // Prepared afresh, the chips hold silence: the first block's settings take their place at once.
    const auto brightnessTarget = brightnessOf (block);
    const auto feedbackTarget = holdingLoop.feedbackFor (block[ID::feedback]);

    if (std::exchange (enginesAfresh, false))
    {
        brightness.jumpTo (brightnessTarget);
        feedback.jumpTo (feedbackTarget);
        hostBypass.reset (bypassed);
    }

    brightness.setTarget (brightnessTarget);
    feedback.setTarget (feedbackTarget);
    hostBypass.setTarget (bypassed);
    inputGain.setTargets (block);
    chipInput.setTargets (block);
    wetDucker.setTargets (block);
    dryWetMix.setTargets (block);

    // A block longer than announced goes through in pieces that fit dryBuffer, a moving brightness
    // or feedback in pieces of their steps, and a held loop in its rounds; the result is the same as
    // in one piece. Before the first prepareToPlay there is nothing to process with.
    const auto sectionLength = dryBuffer.getNumSamples();

    for (int start = 0; sectionLength > 0 && start < numSamples;)
    {
        const auto length = std::min ({ sectionLength, numSamples - start, brightness.samplesToNextStep(), feedback.samplesToNextStep(),
                                        holdingLoop.samplesToRoundEnd() });

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto& engine = *dsmChannels[(size_t) channel];
            engine.setParameters (brightness.current(), block.isOn (ID::boostActivated), block[ID::feedbackHpf], rpin6, feedback.current(),
                                  block[ID::c3], block[ID::c6]);
            engine.setFeedbackLowPass (block[ID::feedbackLpf]);
        }

        const auto roundEnded = processSection (buffer, numChannels, start, length, block.choice (ID::stereoMode));
        brightness.advance (length);
        feedback.advance (length);
        start += length;

        if (roundEnded)
            feedback.setTarget (holdingLoop.feedbackFor (block[ID::feedback]));
    }

    // Against the block's own duration: hosts need not send the length they announced. Unprepared,
    // nothing was processed, and there is no load to tell.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startTime;
    cpuLoad.addBlock (elapsed.count(), sectionLength > 0 ? numSamples / sampleRate.load() : 0.0);
}

bool PT2399EffectDSMProcessor::processSection (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length, int stereoMode)
{
    std::array<float*, 2> wet {};
    std::array<float*, 2> dry {};

    for (int channel = 0; channel < numChannels; ++channel)
    {
        wet[(size_t) channel] = buffer.getWritePointer (channel, start);
        dry[(size_t) channel] = dryBuffer.getWritePointer (channel);
    }

    const StageBlock section { wet.data(), dry.data(), numChannels, length };
    inputGain.process (section);
    chipInput.process (section);
    routeChipInput (section, stereoMode);
    runEngines (section, stereoMode);
    const auto roundEnded = holdingLoop.listen (section);
    wetCompressor.process (section);
    wetDucker.process (section);
    dryWetMix.process (section);
    hostBypass.process (section);
    feedDisplay (section);
    return roundEnded;
}

/** Ping-pong: both inputs, summed and halved, into the left chip; the right chip hears only the left's repeats. */
void PT2399EffectDSMProcessor::routeChipInput (const StageBlock& section, int stereoMode) noexcept
{
    if (stereoMode != ParameterChoices::pingPong || section.numChannels != 2)
        return;

    for (int i = 0; i < section.length; ++i)
    {
        section.wet[0][i] = (section.wet[0][i] + section.wet[1][i]) * 0.5f;
        section.wet[1][i] = 0.0f;
    }
}

void PT2399EffectDSMProcessor::runEngines (const StageBlock& section, int stereoMode)
{
    // Both engines in one pass where there are two: same samples, half the waiting. Ping-pong and
    // Cross wire each chip's feedback into the other; on a mono bus there is no other, as on Dual.
    const auto wiring = stereoMode == ParameterChoices::dual ? PT2399DSMChannel::Feedback::own : PT2399DSMChannel::Feedback::crossed;

    if (section.numChannels == 2)
        PT2399DSMChannel::processPair (*dsmChannels[0], section.wet[0], *dsmChannels[1], section.wet[1], section.length, wiring);
    else if (section.numChannels == 1)
        dsmChannels[0]->process (section.wet[0], section.length);
}

/** One display value per millisecond: the mean of the channels' output. */
void PT2399EffectDSMProcessor::feedDisplay (const StageBlock& section)
{
    if (section.numChannels == 0)
        return;

    for (int i = 0; i < section.length; ++i)
    {
        auto sum = 0.0f;

        for (int channel = 0; channel < section.numChannels; ++channel)
            sum += section.wet[channel][i];

        const auto mean = sum / (float) section.numChannels;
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
        compare.writeTo (*xml);
        midiLearn.writeTo (*xml);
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
    // The editor's view, the own tempo, the set kept aside for comparing and the MIDI assignments
    // are no parameters: they stay out of the parameter tree.
    editorView.takeFrom (state);
    tempo.takeFrom (state);
    compare.takeFrom (state);
    midiLearn.takeFrom (state);

    // A host's state loads what it can: a damaged value leaves its parameter as it is.
    ParameterDocument::load (state, parameters);
}

//==============================================================================
void PT2399EffectDSMProcessor::applyTappedBeat (double beatMs)
{
    const auto seconds = beatMs * 0.001;

    if (TempoSync::noteFor ((int) parameterValues.peek (ParameterIDs::delaySync)) != nullptr)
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
    // The host's taps are its moves, no steps of the user's.
    if (const auto beat = hostTap.takeBeat())
    {
        const UndoHistory::Unrecorded hostsTap (undoHistory);
        applyTappedBeat (*beat);
    }

    midiLearn.carryOut();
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
