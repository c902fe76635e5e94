/*
 * Runs the stereo delay: it scales the input, sends it through one PT2399DSMChannel per channel,
 * compresses the echoes and mixes them with the dry signal. prepareToPlay() sizes and resets
 * everything that depends on the sample rate or block size. processBlock() then reads the
 * parameters once per block, rebuilds the engines if the oversampling changed, and calls
 * processSection() on pieces that fit dryBuffer. Each section also feeds the scope ring through
 * pushScopeValue(), which popScopeValue() empties from the other end. State is saved and restored
 * as XML of the parameter tree.
 */
#include "PluginProcessor.h"

#include "PluginEditor.h"

#include <chrono>

namespace
{
    // Masking wraps an index only if scopeFifoSize is a power of two. With 8 slots, for example,
    // the mask is 7 and (7 + 1) & 7 is 0.
    constexpr uint32_t scopeIndexMask = PT2399EffectDSMProcessor::scopeFifoSize - 1;

    inline float finiteOrSilence (float x) noexcept
    {
        return std::isfinite (x) ? x : 0.0f;
    }
}

//==============================================================================
PT2399EffectDSMProcessor::PT2399EffectDSMProcessor()
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PT2399DSM_PARAMS", createParameterLayout())
{
    // Looked up once, so that the audio thread reads each parameter with one atomic load.
    inputLevelParam.attach     (parameters.getRawParameterValue (ParameterIDs::inputLevel));
    dryLevelParam.attach       (parameters.getRawParameterValue (ParameterIDs::dryLevel));
    wetLevelParam.attach       (parameters.getRawParameterValue (ParameterIDs::wetLevel));
    rpin6Param.attach          (parameters.getRawParameterValue (ParameterIDs::rpin6));
    feedbackHpfParam.attach    (parameters.getRawParameterValue (ParameterIDs::feedbackHpf));
    feedbackParam.attach       (parameters.getRawParameterValue (ParameterIDs::feedback));
    c3Param.attach             (parameters.getRawParameterValue (ParameterIDs::c3));
    c6Param.attach             (parameters.getRawParameterValue (ParameterIDs::c6));
    brightnessParam.attach     (parameters.getRawParameterValue (ParameterIDs::brightness));
    boostActivatedParam.attach (parameters.getRawParameterValue (ParameterIDs::boostActivated));
    passthroughParam.attach    (parameters.getRawParameterValue (ParameterIDs::passthrough));
    oversampleParam.attach     (parameters.getRawParameterValue (ParameterIDs::oversample));

    for (auto& engine : dsmChannels)
        engine = std::make_unique<PT2399DSMChannel> (oversamplingFactors[(size_t) currentOversampleIndex]);
}

PT2399EffectDSMProcessor::~PT2399EffectDSMProcessor() = default;

//==============================================================================
float PT2399EffectDSMProcessor::levelToGain (float decibels)
{
    // 0 dB gives 1 and -20 dB gives 0.1. At or below silenceDecibels the gain is exactly 0 rather
    // than a tiny remainder, and a NaN level fails the comparison and ends up there too.
    return decibels > silenceDecibels ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

float PT2399EffectDSMProcessor::smoothedLoad (float previousLoad, double elapsedSeconds, double blockSeconds)
{
    // Without a known block duration there is nothing to compare with.
    if (! (blockSeconds > 0.0))
        return previousLoad;

    const auto load = (float) (elapsedSeconds / blockSeconds * 100.0);
    // A block of 10 ms handled in 2 ms is a load of 20 percent; after a previous reading of 10 the
    // result is 2 + 9 = 11. One slow block therefore moves the display by a tenth of its excess.
    return load * 0.1f + previousLoad * 0.9f;
}

void PT2399EffectDSMProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate;

    for (auto& engine : dsmChannels)
        engine->prepare (sampleRate);

    // The clamp comes before the cast because a negative block size would turn into a huge
    // unsigned one.
    wetCompressor.prepare ({ sampleRate, (juce::uint32) juce::jmax (samplesPerBlock, 0), 2 });
    wetCompressor.setThreshold (-18.0f);
    wetCompressor.setRatio (4.0f);
    wetCompressor.setAttack (8.0f);
    wetCompressor.setRelease (220.0f);
    wetCompressor.reset();

    const auto resetGain = [this] (juce::SmoothedValue<float>& gain, double rampSeconds, float value)
    {
        // reset() sets the ramp length, 9600 samples for 0.2 s at 48 kHz. Setting current and
        // target together makes playback start at the parameter's level instead of fading in from
        // an old one.
        gain.reset (sampleRate, rampSeconds);
        gain.setCurrentAndTargetValue (value);
    };

    resetGain (inputGain, 0.2, levelToGain (inputLevelParam.load()));
    resetGain (dryGain, 0.2, levelToGain (dryLevelParam.load()));
    resetGain (wetGain, 0.2, levelToGain (wetLevelParam.load()));
    resetGain (passthroughMix, 0.1, passthroughParam.load() >= 0.5f ? 1.0f : 0.0f);

    // At least one sample, so that every block can be processed in pieces that fit.
    const auto dryLength = juce::jmax (samplesPerBlock, 1);
    if (dryBuffer.getNumChannels() != 2 || dryBuffer.getNumSamples() != dryLength)
        dryBuffer.setSize (2, dryLength);

    scopeCounter = 0.0;
    // Spreads 20 ms over 20 values, one each millisecond: 48 samples at 48 kHz. The lower bound of
    // 1 matters, as an interval of 0 would keep the while loop in processSection() from ever
    // ending.
    scopeInterval = juce::jmax (sampleRate * 0.02 / 20.0, 1.0);
    scopeWriteIndex = 0;
    scopeReadIndex = 0;

    blockDurationSeconds = samplesPerBlock / sampleRate;
}

void PT2399EffectDSMProcessor::releaseResources()
{
}

void PT2399EffectDSMProcessor::rebuildEngines (int oversampleIndex)
{
    // The one place the audio thread allocates: a new factor needs delay lines of a new length.
    currentOversampleIndex = oversampleIndex;

    for (auto& engine : dsmChannels)
    {
        // The new engine starts with none of the old one's echoes or settings, so processBlock()
        // calls setParameters() straight after a rebuild. The index is used unchecked and must lie
        // within oversamplingFactors.
        engine = std::make_unique<PT2399DSMChannel> (oversamplingFactors[(size_t) oversampleIndex]);
        engine->prepare (sampleRate);
    }
}

void PT2399EffectDSMProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const auto startTime = std::chrono::steady_clock::now();

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);

    // These calls set where the ramps are heading; processSection() advances them by one step per
    // sample, so a jump in level is heard as a short glide rather than a click.
    inputGain.setTargetValue (levelToGain (inputLevelParam.load()));
    dryGain.setTargetValue (levelToGain (dryLevelParam.load()));
    wetGain.setTargetValue (levelToGain (wetLevelParam.load()));
    passthroughMix.setTargetValue (passthroughParam.load() >= 0.5f ? 1.0f : 0.0f);

    const auto rpin6 = rpin6Param.load();
    const auto feedbackHpf = feedbackHpfParam.load();
    const auto feedback = feedbackParam.load();
    const auto c3 = c3Param.load();
    const auto c6 = c6Param.load();
    const auto brightness = juce::jlimit (0.0f, 1.0f, brightnessParam.load() * 0.01f);
    const auto boost = boostActivatedParam.load() >= 0.5f;
    const auto oversampleIndex = (int) oversampleParam.load();

    if (oversampleIndex != currentOversampleIndex)
        rebuildEngines (oversampleIndex);

    for (int channel = 0; channel < numChannels; ++channel)
        dsmChannels[(size_t) channel]->setParameters (brightness, boost, feedbackHpf, rpin6, feedback, c3, c6);

    // A block longer than announced goes through in pieces that fit dryBuffer; the result is the
    // same as in one piece. Before the first prepareToPlay there is nothing to process with.
    const auto sectionLength = dryBuffer.getNumSamples();

    // With dryBuffer at 512 samples, a block of 1000 runs as 512 and then 488. The test for a
    // positive sectionLength also stops the loop from stepping by 0 forever.
    for (int start = 0; sectionLength > 0 && start < numSamples; start += sectionLength)
        processSection (buffer, numChannels, start, juce::jmin (sectionLength, numSamples - start));

    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - startTime);
    cpuLoad.store (smoothedLoad (cpuLoad.load(), elapsed.count(), blockDurationSeconds));
}

void PT2399EffectDSMProcessor::processSection (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length)
{
    std::array<float*, 2> wet {};
    std::array<float*, 2> dry {};

    for (int channel = 0; channel < numChannels; ++channel)
    {
        wet[(size_t) channel] = buffer.getWritePointer (channel, start);
        dry[(size_t) channel] = dryBuffer.getWritePointer (channel);
    }

    for (int i = 0; i < length; ++i)
    {
        // Drawn once per sample, outside the channel loop, so both channels get the same gain and
        // a ramp lasts as long in stereo as in mono.
        const auto gain = inputGain.getNextValue();

        for (int channel = 0; channel < numChannels; ++channel)
        {
            // A NaN or infinity from the host would stay in every filter and integrator it reached,
            // silencing the echo for good; it is taken as silence instead.
            const auto x = finiteOrSilence (wet[(size_t) channel][i]);
            // The wet pointers lead into the host's buffer, which the engines overwrite, so the
            // dry sample is kept first, before the input gain.
            dry[(size_t) channel][i] = x;
            wet[(size_t) channel][i] = x * gain;
        }
    }

    // Both engines in one pass where there are two: same samples, half the waiting.
    if (numChannels == 2)
        PT2399DSMChannel::processPair (*dsmChannels[0], wet[0], *dsmChannels[1], wet[1], length);
    else if (numChannels == 1)
        dsmChannels[0]->process (wet[0], length);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = wet[(size_t) channel];

        for (int i = 0; i < length; ++i)
            samples[i] = wetCompressor.processSample (channel, samples[i]);
    }

    for (int i = 0; i < length; ++i)
    {
        const auto d = dryGain.getNextValue();
        const auto w = wetGain.getNextValue();
        const auto p = passthroughMix.getNextValue();

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto x = dry[(size_t) channel][i];
            const auto y = wet[(size_t) channel][i];
            // p then fades from this mix to the untouched input. With x = 0.5, y = 0.2, d = 1 and
            // w = 0.5 the mix is 0.6; p = 0 outputs 0.6, p = 0.5 gives 0.55 and p = 1 gives 0.5.
            const auto mixed = x * d + w * y;

            // Only a finite input near the float limit, raised by the dry gain, can overflow here.
            wet[(size_t) channel][i] = finiteOrSilence ((x - mixed) * p + mixed);
        }
    }

    // Without channels the mean below would divide by zero.
    if (numChannels == 0)
        return;

    for (int i = 0; i < length; ++i)
    {
        auto sum = 0.0f;

        for (int channel = 0; channel < numChannels; ++channel)
            sum += wet[(size_t) channel][i];

        const auto mean = sum / (float) numChannels;
        scopeCounter += 1.0;

        while (scopeCounter >= scopeInterval)
        {
            // Subtracting instead of zeroing carries the fraction over. At 44.1 kHz the interval
            // is 44.1 samples, so the gaps are mostly 44 and now and then 45, and the average
            // stays right.
            scopeCounter -= scopeInterval;
            // The factor is 15 in all: a mean of 0.1 becomes 1.5, and anything beyond about 0.167
            // either way sits at the limit.
            pushScopeValue (juce::jlimit (-2.5f, 2.5f, mean * 2.5f * 6.0f));
        }
    }
}

//==============================================================================
void PT2399EffectDSMProcessor::pushScopeValue (float value)
{
    const auto write = scopeWriteIndex.load (std::memory_order_relaxed);
    // Equal indices mean an empty ring, so one slot stays unused and the ring holds at most
    // scopeFifoSize - 1 values.
    const auto next = (write + 1) & scopeIndexMask;
    auto read = scopeReadIndex.load (std::memory_order_acquire);

    // Full: drop the oldest value so that the ring always holds the newest ones.
    if (next == read)
        scopeReadIndex.store ((read + 1) & scopeIndexMask, std::memory_order_release);

    // The value is written before the index is released, so a reader that sees the new index also
    // sees the value.
    scopeFifo[write] = value;
    scopeWriteIndex.store (next, std::memory_order_release);
}

bool PT2399EffectDSMProcessor::popScopeValue (float& value)
{
    const auto read = scopeReadIndex.load (std::memory_order_relaxed);

    // On an empty ring the caller's value is left as it was.
    if (read == scopeWriteIndex.load (std::memory_order_acquire))
        return false;

    value = scopeFifo[read];
    scopeReadIndex.store ((read + 1) & scopeIndexMask, std::memory_order_release);
    return true;
}

//==============================================================================
bool PT2399EffectDSMProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    // Input and output must match because the processing is done in place in one shared buffer.
    if (layouts.getMainInputChannelSet() != output)
        return false;

    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

//==============================================================================
void PT2399EffectDSMProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void PT2399EffectDSMProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A blob that does not decode, or holds another tree, leaves every parameter as it is.
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    // A value that is no finite number would reach its parameter as NaN, 0 or the default; that
    // parameter keeps the value it has instead. (One the state does not name goes to its default.)
    for (auto* child : xml->getChildIterator())
    {
        // Null for a child whose id is no known parameter; such a child is left as it is.
        const auto* raw = parameters.getRawParameterValue (child->getStringAttribute ("id"));

        if (raw != nullptr && ! ParameterText::finiteNumberFrom (child->getStringAttribute ("value")))
            child->setAttribute ("value", raw->load());
    }

    parameters.replaceState (juce::ValueTree::fromXml (*xml));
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
