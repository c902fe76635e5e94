#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

/** libFuzzer's entry point, which every target defines and the replay program calls. */
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** JUCE's message manager and GUI set-up, which the processor's parameters need, started once and
    kept to the end: the fuzz targets keep processors in statics, which must go while it is there. */
inline void startJuceOnce()
{
    [[maybe_unused]] static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
}

/** A fuzz target's assertion: a broken promise stops the run like a crash, so that the fuzzer
    keeps the input that broke it. */
#define KESTREL_FUZZ_CHECK(condition, ...)                                                                                                 \
    do                                                                                                                                     \
    {                                                                                                                                      \
        if (! (condition))                                                                                                                 \
        {                                                                                                                                  \
            std::fprintf (stderr, "fuzz check failed: %s: ", #condition);                                                                  \
            std::fprintf (stderr, __VA_ARGS__);                                                                                            \
            std::fprintf (stderr, "\n");                                                                                                   \
            std::abort();                                                                                                                  \
        }                                                                                                                                  \
    } while (false)
