#pragma once

#include "TestSignal.h"
#include "processor/PluginProcessor.h"
#include "tempo/TempoSync.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace TestHelpers
{
    inline juce::RangedAudioParameter& parameter (PT2399EffectDSMProcessor& processor, const char* id)
    {
        auto* p = processor.parameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    /** Sets a parameter in its own units, as a host or the editor would. */
    inline void setParameter (PT2399EffectDSMProcessor& processor, const char* id, float value)
    {
        auto& p = parameter (processor, id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    inline float getParameter (PT2399EffectDSMProcessor& processor, const char* id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    /** Every parameter's value in its own units, in the table's order. */
    inline std::vector<float> allValues (PT2399EffectDSMProcessor& processor)
    {
        std::vector<float> values;
        for (const auto& row : parameterTable)
            values.push_back (getParameter (processor, row.id));
        return values;
    }

    /** The message thread's timers for a while, called as they fall due: long enough for the
        processor's, which carries out what MIDI asked for and takes the taps' beat. The timers'
        thread counts down only between the calls, so they come often. */
    inline void letTheMessageThreadRun (int milliseconds = 60)
    {
        for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds; juce::Time::getMillisecondCounter() < end;)
        {
            juce::Thread::sleep (5);
            juce::Timer::callPendingTimersSynchronously();
        }
    }

    /** Values the same but for the last bits: a parameter set through its normalised value comes
        back a few units in the last place from the value it was made from. */
    inline auto sameValues (const std::vector<float>& expected)
    {
        return testing::Pointwise (testing::FloatEq(), expected);
    }

    /** The DELAY_SYNC choice of a note value's name ("1/8D"). */
    inline float choiceOf (const char* note)
    {
        const auto index = TempoSync::choices().indexOf (note);
        jassert (index > 0);
        return (float) index;
    }

    /** The index of a choice parameter's text ("Ping-pong"). */
    inline float choiceIndexOf (const char* id, const char* text)
    {
        const auto index = findParameterRow (id)->choices().indexOf (text);
        jassert (index >= 0);
        return (float) index;
    }

    /** A host's play head: a tempo, a position without one, or no position at all in a block. */
    struct FakePlayHead : juce::AudioPlayHead
    {
        bool reportsPosition = true;
        std::optional<double> bpm;

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! reportsPosition)
                return {};

            PositionInfo position;
            if (bpm)
                position.setBpm (*bpm);
            return position;
        }
    };

    /** Values in parameters' own units, by ID. */
    using ValuesByID = std::map<juce::String, float>;

    /** What a new processor's parameters hold, in the table's order, once these are set: the
        defaults elsewhere, and the values as the parameters keep them (on their steps). */
    inline std::vector<float> freshValuesWith (const ValuesByID& values)
    {
        PT2399EffectDSMProcessor processor;
        for (const auto& [id, value] : values)
            setParameter (processor, id.toRawUTF8(), value);
        return allValues (processor);
    }

    /** The largest magnitude of a signal between two times, in seconds from its start. */
    inline float peakOf (const std::vector<float>& signal, double fromSeconds, double toSeconds, double sampleRate)
    {
        const auto end = std::min (signal.size(), (size_t) (toSeconds * sampleRate));
        auto peak = 0.0f;
        for (auto i = (size_t) (fromSeconds * sampleRate); i < end; ++i)
            peak = std::max (peak, std::abs (signal[i]));
        return peak;
    }

    using TestSignal::variedSignal;

    /** Runs channels through a processor in blocks of blockSize and returns what came out;
        beforeBlock, if given, hears each block's first sample before the block runs. */
    inline std::vector<std::vector<float>> runInBlocks (PT2399EffectDSMProcessor& processor, std::vector<std::vector<float>> channels,
                                                        int blockSize, const std::function<void (int start)>& beforeBlock = {})
    {
        const auto numChannels = (int) channels.size();
        const auto length = (int) channels[0].size();
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < length; start += blockSize)
        {
            if (beforeBlock)
                beforeBlock (start);

            const auto n = std::min (blockSize, length - start);
            buffer.setSize (numChannels, n, false, false, true);

            for (int c = 0; c < numChannels; ++c)
                buffer.copyFrom (c, 0, channels[(size_t) c].data() + start, n);

            processor.processBlock (buffer, midi);

            for (int c = 0; c < numChannels; ++c)
                std::copy_n (buffer.getReadPointer (c), n, channels[(size_t) c].begin() + start);
        }

        return channels;
    }
}
