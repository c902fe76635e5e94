#pragma once

#include "processor/PluginProcessor.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

/** How long and from which seed a stress run goes. */
struct StressOptions
{
    double seconds = 20.0;   // wall-clock time of the part where all threads run at once
    juce::int64 seed = 1;
};

/** What a stress run did, and every fault it met. */
struct StressSummary
{
    juce::int64 blocks = 0, samples = 0, parameterChanges = 0, stateRoundTrips = 0, textReads = 0, editorOpenings = 0;
    std::set<int> rates, blockSizes;
    int echoRecoveries = 0;
    float weakestEchoRecovery = 1.0e9f;   // wet level one delay time after non-finite input, over the level before
    juce::int64 faults = 0;
    std::vector<std::string> firstFaults;

    std::string line() const;
};

/** Drives one processor as a busy host would, on three threads at once: an audio thread running
    blocks of every rate, size and kind of input through processBlock, an automation thread moving
    every parameter, and the message thread saving and restoring the state, reading parameter
    texts and opening and closing the editor. Every block is checked as it comes out.

    Call run() on the message thread; it returns when the time is up. */
class StressRun : private juce::Timer
{
public:
    explicit StressRun (StressOptions);
    ~StressRun() override;

    StressSummary run();

private:
    void timerCallback() override;

    void audioThread();
    void automationThread();

    void readParameterTexts();
    void roundTripState();
    void toggleEditor();
    void finish();

    void checkStateKeepsEveryValue();
    void checkEchoReturnsAfterNonFiniteInput();

    void fault (const std::string& what);

    const StressOptions options;
    PT2399EffectDSMProcessor processor;
    PT2399EffectDSMProcessor shadow;   // restores the saved states on the message thread
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    std::atomic<bool> stopping { false };
    std::thread audio, automation;
    juce::uint32 startedMs = 0;
    int tick = 0;

    std::mutex summaryLock;   // the test's own threads take it to report; the processor never does
    StressSummary summary;
};
