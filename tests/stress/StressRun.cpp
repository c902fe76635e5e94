/*
 * Loads one processor from two worker threads and a message-thread timer, and gathers counts and
 * faults in one summary. run() checks the echo before any worker exists, then starts the workers
 * and stays in the dispatch loop until the timer calls finish(), and checks exact state restoring
 * once they are joined. The workers watch one atomic flag and take summaryLock only to report.
 * Each random stream starts at its own offset from the seed.
 */
#include "StressRun.h"

#include "HostileSignal.h"
#include "RealtimeCounter.h"
#include "TestHelpers.h"

#include <chrono>
#include <cmath>
#include <sstream>

namespace
{
    constexpr int rates[] { 8000, 22050, 44100, 48000, 96000, 192000 };
    constexpr int blockSizes[] { 1, 2, 17, 64, 512, 4096 };
    constexpr int longestBlock = 2 * 4096 + 3;   // longer than any size given to prepareToPlay

    constexpr auto roundLength = std::chrono::milliseconds (150);
    constexpr int choreIntervalMs = 10;
    constexpr size_t faultsShown = 10;

    /** The mix is a crossfade between the raw input and dry and wet at up to +12 dB (a gain of 3.98),
        and the engine's output stays below 3: nothing sound comes out above this. */
    float outputBound (float input) noexcept
    {
        // An input of 1 allows 20, and a NaN input allows 16. Without asProcessed() a NaN input
        // would make the bound NaN, and no output would ever compare as above it. Near the float
        // limit the product overflows to infinity, which leaves only the caller's finiteness check
        // at work.
        return 4.0f * std::abs (HostileSignal::asProcessed (input)) + 16.0f;
    }

    juce::String joined (const std::set<int>& values)
    {
        juce::StringArray texts;
        for (auto v : values)
            texts.add (juce::String (v));
        return texts.joinIntoString (" ");
    }
}

std::string StressSummary::line() const
{
    std::ostringstream out;
    // Inside this member function, rates and blockSizes are the summary's own sets, which hide the
    // tables above, so the line names what the audio thread really used, in ascending order.
    out << "stress: " << blocks << " blocks (" << samples << " samples) at " << joined (rates) << " Hz"
        << ", block sizes " << joined (blockSizes) << " and their variants"
        << ", " << parameterChanges << " parameter changes"
        << ", " << stateRoundTrips << " state round trips"
        << ", " << textReads << " parameter texts read"
        << ", " << editorOpenings << " editor openings"
        << ", echo back after non-finite input at " << echoRecoveries << " rates (weakest at " << juce::String (weakestEchoRecovery, 2)
        << " of its level before)"
        << ", " << faults << " faults";
    return out.str();
}

//==============================================================================
StressRun::StressRun (StressOptions o) : options (o)
{}

StressRun::~StressRun()
{
    // The flag must be set before the joins, or they would wait forever. After a normal run
    // finish() has already joined both threads, hence the joinable() test. Joining here also keeps
    // summary and summaryLock alive for the workers: they are declared after the threads and so
    // are destroyed before them.
    stopping = true;
    for (auto* thread : { &audio, &automation })
        if (thread->joinable())
            thread->join();
}

StressSummary StressRun::run()
{
    checkEchoReturnsAfterNonFiniteInput();

    // Taken after the echo check, so options.seconds covers only the part where the threads run.
    startedMs = juce::Time::getMillisecondCounter();
    audio = std::thread ([this] { audioThread(); });
    automation = std::thread ([this] { automationThread(); });

    startTimer (choreIntervalMs);
    juce::MessageManager::getInstance()->runDispatchLoop();

    // The workers are joined by now, so the summary can be copied below without the lock.
    checkStateKeepsEveryValue();
    return summary;
}

void StressRun::fault (const std::string& what)
{
    // The mutex is not recursive: a caller that already holds summaryLock would deadlock here.
    // Every fault is counted, but only the first ten keep their text.
    const std::scoped_lock lock (summaryLock);
    ++summary.faults;

    if (summary.firstFaults.size() < faultsShown)
        summary.firstFaults.push_back (what);
}

//==============================================================================
void StressRun::audioThread()
{
    juce::Random random (options.seed + 1);
    HostileSignal signal (options.seed + 2);
    juce::AudioBuffer<float> storage (2, longestBlock), input (2, longestBlock);
    juce::MidiBuffer midi;

    // Counted locally and added to the summary once at the end, so the loop takes the lock only
    // when it has a fault to report.
    juce::int64 blocks = 0, samples = 0;
    std::set<int> ratesUsed, sizesUsed;

    // Each round takes the next rate, block size and channel count, so that a run of 72 rounds
    // (about 11 s) meets every combination.
    for (int round = 0; ! stopping; ++round)
    {
        // The rate changes fastest, then the size, then the channel count. Round 43 gives 43 % 6 =
        // 1, 22050 Hz; 7 % 6 = 1, blocks of 2; and 1 + 1 % 2 = 2 channels.
        const auto rate = rates[round % 6];
        auto preparedSize = blockSizes[(round / 6) % 6];
        const auto numChannels = 1 + (round / 36) % 2;
        auto kind = HostileSignal::Kind::music;

        processor.prepareToPlay (rate, preparedSize);
        ratesUsed.insert (rate);
        sizesUsed.insert (preparedSize);

        // Blocks follow each other without pause, so a round's block count depends on the
        // machine's speed; the flag is tested per block to let finish() join soon.
        for (const auto end = std::chrono::steady_clock::now() + roundLength; ! stopping && std::chrono::steady_clock::now() < end;)
        {
            if (random.nextInt (40) == 0)
                kind = (HostileSignal::Kind) random.nextInt (HostileSignal::numKinds);

            // Now and then the host stops and starts again with another block size.
            if (random.nextInt (300) == 0)
            {
                processor.releaseResources();
                preparedSize = blockSizes[random.nextInt (6)];
                processor.prepareToPlay (rate, preparedSize);
                sizesUsed.insert (preparedSize);
            }

            const auto shape = random.nextInt (8);
            // One block in eight is empty, one overshoots the prepared size, one has a random
            // length from 1 up to it, and the other five match it. The overshoot for 4096 is 8195,
            // exactly longestBlock, so a larger entry in blockSizes needs larger buffers too.
            const auto length = shape == 0 ? 0
                : shape == 1               ? 2 * preparedSize + 3
                : shape == 2               ? 1 + random.nextInt (preparedSize)
                                           : preparedSize;

            // The block only refers to storage's memory. Since processBlock overwrites it in
            // place, the input is copied aside for the comparison below.
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), numChannels, length);
            signal.fill (kind, block.getArrayOfWritePointers(), numChannels, length);
            for (int c = 0; c < numChannels; ++c)
                input.copyFrom (c, 0, block, c, 0, length);

            size_t allocations = 0, locks = 0;
            {
                // The scope holds processBlock alone, and the counts are read before the counter
                // goes. Building the fault texts allocates, so that must stay outside.
                RealtimeCounter::ScopedCount counter;
                processor.processBlock (block, midi);
                allocations = counter.allocations();
                locks = counter.locks();
            }

            if (allocations > 0 || locks > 0)
                fault ("processBlock allocated " + std::to_string (allocations) + " times and waited on " + std::to_string (locks)
                       + " locks (" + std::to_string (rate) + " Hz, " + std::to_string (length) + " samples)");

            for (int c = 0; c < numChannels; ++c)
            {
                for (int i = 0; i < length; ++i)
                {
                    const auto y = block.getSample (c, i);
                    const auto x = input.getSample (c, i);

                    // Finiteness is tested separately because a NaN output would pass the
                    // comparison with the bound.
                    if (! std::isfinite (y) || std::abs (y) > outputBound (x))
                    {
                        fault ("output " + juce::String (y).toStdString() + " for input " + juce::String (x).toStdString() + " ("
                               + HostileSignal::nameOf (kind) + ", " + std::to_string (rate) + " Hz, channel " + std::to_string (c)
                               + ", sample " + std::to_string (i) + " of " + std::to_string (length) + ")");
                        // Ends this channel's scan, so a broken block reports at most one fault
                        // per channel.
                        i = length;
                    }
                }
            }

            ++blocks;
            samples += length;
        }
    }

    const std::scoped_lock lock (summaryLock);
    summary.blocks += blocks;
    summary.samples += samples;
    summary.rates.insert (ratesUsed.begin(), ratesUsed.end());
    summary.blockSizes.insert (sizesUsed.begin(), sizesUsed.end());
}

void StressRun::automationThread()
{
    juce::Random random (options.seed + 3);
    const auto& parameters = processor.getParameters();
    juce::int64 changes = 0;

    while (! stopping)
    {
        // The list is fetched once, but the values change while the audio thread may be inside
        // processBlock.
        auto* parameter = parameters[random.nextInt (parameters.size())];

        // The ends of the travel come up often, as they do in real automation.
        const auto value = random.nextInt (8) == 0 ? (float) random.nextInt (2) : random.nextFloat();

        // nextFloat() stays below 1, so the top end is reached only through the one draw in eight
        // that picks 0 or 1.
        parameter->setValueNotifyingHost (value);

        ++changes;
        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (1500)));
    }

    const std::scoped_lock lock (summaryLock);
    summary.parameterChanges += changes;
}

//==============================================================================
void StressRun::timerCallback()
{
    // With a tick of about 10 ms the state makes a trip every 30 ms or so, and the editor opens on
    // tick 25, closes on tick 50, and so on.
    ++tick;
    readParameterTexts();

    if (tick % 3 == 0)
        roundTripState();

    if (tick % 25 == 0)
        toggleEditor();

    // Unsigned subtraction gives the right elapsed time even when the millisecond counter wraps.
    // This comes last because finish() ends the workers and the editor.
    if (juce::Time::getMillisecondCounter() - startedMs >= (juce::uint32) (options.seconds * 1000.0))
        finish();
}

void StressRun::readParameterTexts()
{
    for (auto* parameter : processor.getParameters())
    {
        const auto text = parameter->getCurrentValueAsText();
        const auto value = parameter->getValueForText (text);

        // Written as a negated range test so that NaN also counts as a fault. Only the range is
        // checked, not how close the value comes to the original.
        if (! (value >= 0.0f && value <= 1.0f))
            fault ("the text '" + text.toStdString() + "' of " + parameter->getName (100).toStdString() + " reads back as "
                   + std::to_string (value));
    }

    const std::scoped_lock lock (summaryLock);
    summary.textReads += processor.getParameters().size();
}

void StressRun::roundTripState()
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    // The restored values are compared with the blob's own contents, not with the running
    // processor, whose parameters the automation thread keeps moving.
    const auto xml = PT2399EffectDSMProcessor::readState (blob.getData(), blob.getSize()).xml;

    if (xml == nullptr || xml->getNumChildElements() != numParameters)
    {
        fault ("a saved state does not hold every parameter");
        return;
    }

    // Every value the state holds must come back in a processor that restores it.
    shadow.setStateInformation (blob.getData(), (int) blob.getSize());

    for (const auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        const auto saved = child->getDoubleAttribute ("value");
        auto* parameter = shadow.parameters.getParameter (id);

        if (parameter == nullptr || ! std::isfinite (saved))
        {
            fault ("a saved state holds '" + id.toStdString() + "' = " + std::to_string (saved));
            continue;
        }

        const auto& range = parameter->getNormalisableRange();
        const auto restored = shadow.parameters.getRawParameterValue (id)->load();

        // The tolerance follows the parameter's range: a span of 100 allows a difference of 0.001.
        if (std::abs (restored - saved) > (range.end - range.start) * 1.0e-5)
            fault ("the state's " + id.toStdString() + " = " + std::to_string (saved) + " came back as " + std::to_string (restored));
    }

    // And the running processor takes it while its audio and automation go on.
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    const std::scoped_lock lock (summaryLock);
    ++summary.stateRoundTrips;
}

void StressRun::toggleEditor()
{
    // Calls alternate between closing and opening, and only openings are counted. The unique_ptr
    // owns the editor, which has to be deleted before its processor.
    if (editor != nullptr)
    {
        editor.reset();
        return;
    }

    editor.reset (processor.createEditorIfNeeded());

    if (editor == nullptr || processor.getActiveEditor() != editor.get())
    {
        fault ("the editor did not open");
        return;
    }

    // Painted once, as a host shows it; from here its timer drains the display ring.
    editor->createComponentSnapshot (editor->getLocalBounds());

    const std::scoped_lock lock (summaryLock);
    ++summary.editorOpenings;
}

void StressRun::finish()
{
    // The order matters. The timer stops first so that no chore follows, the flag is set before
    // the joins so that they can return, and the editor goes while the message loop still exists.
    // Stopping the loop then lets run() continue.
    stopTimer();
    stopping = true;
    audio.join();
    automation.join();
    editor.reset();
    juce::MessageManager::getInstance()->stopDispatchLoop();
}

//==============================================================================
void StressRun::checkStateKeepsEveryValue()
{
    // Random values everywhere, saved and restored into a new processor, come back exactly.
    juce::Random random (options.seed + 4);

    for (int trip = 0; trip < 20; ++trip)
    {
        // New processors for each trip, so no value can survive from an earlier one. Nothing else
        // moves these parameters, which is why the comparison below can be exact.
        PT2399EffectDSMProcessor original, restored;

        for (auto* parameter : original.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());

        juce::MemoryBlock blob;
        original.getStateInformation (blob);
        restored.setStateInformation (blob.getData(), (int) blob.getSize());

        for (const auto& row : parameterTable)
            if (! juce::exactlyEqual (TestHelpers::getParameter (restored, row.id), TestHelpers::getParameter (original, row.id)))
                fault (std::string ("a state round trip lost ") + row.id);

        const std::scoped_lock lock (summaryLock);
        ++summary.stateRoundTrips;
    }
}

void StressRun::checkEchoReturnsAfterNonFiniteInput()
{
    // At every rate: noise into the echo alone, a burst of NaN and infinities at 0.3 s, and the
    // wet level one delay time later against the level before.
    for (const auto rate : rates)
    {
        PT2399EffectDSMProcessor echo;
        TestHelpers::setParameter (echo, ParameterIDs::dryLevel, -96.0f);
        echo.prepareToPlay (rate, 512);

        // At 48000 Hz the burst starts at sample 14400, and the buffer runs 7200 samples past the
        // burst's delayed arrival.
        const auto burstAt = (int) (0.3 * rate);
        const auto delay = (int) (PT2399DSMChannel::lineDelaySecondsFor (TestHelpers::getParameter (echo, ParameterIDs::rpin6)) * rate);
        const auto length = burstAt + delay + (int) (0.15 * rate);

        HostileSignal signal (options.seed + 5);
        juce::AudioBuffer<float> buffer (2, length);
        signal.fill (HostileSignal::Kind::fullScaleNoise, buffer.getArrayOfWritePointers(), 2, length);

        // Channel 0 gets NaN at offsets 0 and 2, channel 1 gets infinity at offsets 1 and 3.
        for (int i = 0; i < 4; ++i)
            buffer.setSample (i % 2, burstAt + i,
                              i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity());

        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += 512)
        {
            // Each block is a window into buffer, so the output replaces the noise and rmsOf()
            // measures the echo. The last block is cut to what is left.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, std::min (512, length - start));
            echo.processBlock (block, midi);
        }

        const auto rmsOf = [&] (int from, int to)
        {
            double sum = 0.0;
            for (int c = 0; c < 2; ++c)
                for (int i = from; i < to; ++i)
                    sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
            return std::sqrt (sum / (2.0 * (to - from)));
        };

        // Compares the 0.1 s before the burst with a stretch of 0.13 s that begins 20 ms after the
        // burst's delayed arrival, which leaves the disturbance itself out. At 48000 Hz these are
        // 4800 and 6240 samples per channel.
        const auto before = rmsOf (burstAt - (int) (0.1 * rate), burstAt);
        const auto after = rmsOf (burstAt + delay + (int) (0.02 * rate), length);
        const auto recovery = (float) (after / before);

        // The negated test also catches a NaN ratio, from a NaN left in the output or from silence
        // in both stretches, and the continue keeps it out of the minimum below.
        if (! (recovery > 0.5f))
        {
            fault ("at " + std::to_string (rate) + " Hz the echo after non-finite input is at " + std::to_string (recovery)
                   + " of its level before");
            continue;
        }

        const std::scoped_lock lock (summaryLock);
        ++summary.echoRecoveries;
        summary.weakestEchoRecovery = std::min (summary.weakestEchoRecovery, recovery);
    }
}
