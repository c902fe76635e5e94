#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

/** libFuzzer's entry point, which every target defines and the replay program calls. */
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** JUCE's message manager and GUI set-up, which the processor's parameters need, started once and
    kept to the end: the fuzz targets keep processors in statics, which must go while it is there. */
inline void startJuceOnce()
{
    [[maybe_unused]] static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
}

/** A target's fixture, made once, after JUCE. */
template <typename Fixture> Fixture& fixtureWithJuce()
{
    startJuceOnce();
    static Fixture fixture;
    return fixture;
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

/** A folder of the process's own, for the targets that read their input from a file: made by
    mkdtemp, so no one else's files or links are in it, and in memory (/dev/shm) where the machine
    has it, so that millions of runs do not write to the disc. Gone when the program ends normally. */
class PrivateFolder
{
public:
    explicit PrivateFolder (const std::string& name)
    {
        const auto base = juce::File ("/dev/shm").isDirectory() ? juce::File ("/dev/shm")
                                                                : juce::File::getSpecialLocation (juce::File::tempDirectory);
        auto path = base.getChildFile ("kestrel-fuzz-" + name + "-XXXXXX").getFullPathName().toStdString();
        KESTREL_FUZZ_CHECK (mkdtemp (path.data()) != nullptr, "cannot make a folder in %s", base.getFullPathName().toRawUTF8());
        folder = juce::File (path);
    }

    ~PrivateFolder() { folder.deleteRecursively(); }

    PrivateFolder (const PrivateFolder&) = delete;
    PrivateFolder& operator= (const PrivateFolder&) = delete;

    /** A file of this name in the folder holding exactly these bytes; an empty input makes an empty file. */
    juce::File write (const char* fileName, const uint8_t* data, size_t size) const
    {
        const auto file = folder.getChildFile (fileName);
        std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (data), (std::streamsize) size);
        KESTREL_FUZZ_CHECK (out.flush().good(), "cannot write %s", file.getFullPathName().toRawUTF8());
        return file;
    }

private:
    juce::File folder;
};
