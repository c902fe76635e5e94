#pragma once

#include "EventLists.h"
#include "Plugin.h"
#include "WavFile.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ClapTestHost
{
    /** Runs blocks through an active instance on the thread that calls it, the audio thread: every
        audio port gets buffers, the main ports carry the file's audio and the rest silence. Each
        block's result is checked as a careful host checks it: the status, the input left as it
        was, finite output, and the constant mask's promise kept. */
    class Processing
    {
    public:
        /** inPlace hands the main output the main input's buffers, where the ports pair up. */
        Processing (const Instance&, Checks&, uint32_t maxFrames, bool inPlace);

        uint32_t inputChannels() const { return inputs.empty() ? 0 : inputs.front().channels; }
        uint32_t outputChannels() const { return outputs.empty() ? 0 : outputs.front().channels; }

        // [audio-thread]
        bool start();
        void stop();

        /** Processes frames samples from the input's sample blockStart (silence past its end, or
            for no input) into the output at the same place; false when the plug-in failed. */
        bool process (int64_t blockStart, uint32_t frames, const Audio* input, Audio* output, const InputEvents&, OutputEvents&);

        /** How many blocks ended with each status, by CLAP_PROCESS_*. */
        std::array<int64_t, 5> statuses {};

    private:
        struct Port
        {
            uint32_t channels = 0;
            std::vector<std::vector<float>> data;
            std::vector<float*> pointers;
            clap_audio_buffer_t buffer {};
        };

        static std::vector<Port> portsFor (const std::vector<Instance::Port>&, uint32_t maxFrames);

        const Instance& instance;
        Checks& checks;
        bool inPlace;
        std::vector<Port> inputs, outputs;
        std::vector<clap_audio_buffer_t> inputBuffers, outputBuffers;
        std::vector<std::vector<float>> inputCopy;
        bool reportedWrittenInput = false, reportedNotFinite = false, reportedConstant = false;
    };
}
