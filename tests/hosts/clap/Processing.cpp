/*
 * Feeds blocks of audio to a CLAP instance through buffers laid out once, and judges what comes
 * back. The constructor builds the port buffers and may alias the main output to the main input;
 * start() has to come before the first process() and stop() after the last. A process() call fills
 * the main input, keeps a copy of it, runs the plug-in, then examines and copies out the main
 * output. A bad status makes it return false, while the other findings are recorded in Checks,
 * once per kind for the object's life.
 */
#include "Processing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ClapTestHost
{
    // The pointers aim at the heap storage of the inner vectors, which stays put when the ports
    // are moved into the members. Samples start at zero, and process() refills only the main
    // input, so further inputs carry silence.
    std::vector<Processing::Port> Processing::portsFor (const std::vector<Instance::Port>& described, uint32_t maxFrames)
    {
        std::vector<Port> ports (described.size());

        for (size_t i = 0; i < described.size(); ++i)
        {
            auto& port = ports[i];
            port.channels = described[i].info.channel_count;
            port.data.assign (port.channels, std::vector<float> (maxFrames));

            for (auto& channel : port.data)
                port.pointers.push_back (channel.data());
        }

        return ports;
    }

    Processing::Processing (const Instance& i, Checks& c, uint32_t maxFrames, bool place) : instance (i), checks (c), inPlace (place)
    {
        const auto inPorts = instance.audioPorts (true);
        const auto outPorts = instance.audioPorts (false);

        // A main port may only be the first of its direction, so looking at the front is enough,
        // and the rest of the class can take front() as the main port.
        if (outPorts.empty() || (outPorts.front().info.flags & CLAP_AUDIO_PORT_IS_MAIN) == 0)
            throw Fatal ("the plug-in has no main audio output");

        if (inPorts.empty() || (inPorts.front().info.flags & CLAP_AUDIO_PORT_IS_MAIN) == 0)
            throw Fatal ("the plug-in has no main audio input");

        inputs = portsFor (inPorts, maxFrames);
        outputs = portsFor (outPorts, maxFrames);

        if (inPlace)
        {
            if (outPorts.front().info.in_place_pair != inPorts.front().info.id || outputChannels() != inputChannels())
                throw UsageError ("--in-place: the main output does not pair with the main input");

            // Only the pointers are swapped: the output's own data stays allocated but unused. The
            // equal channel counts checked above keep every output channel backed by an input
            // channel.
            outputs.front().pointers = inputs.front().pointers;
        }

        // This has to follow the in-place swap, so that data32 sees the final pointers. The
        // buffers are copied into separate vectors because CLAP takes a contiguous array of them;
        // the pointer vectors must not be resized afterwards.
        for (auto* ports : { &inputs, &outputs })
        {
            auto& buffers = ports == &inputs ? inputBuffers : outputBuffers;

            for (auto& port : *ports)
            {
                port.buffer.data32 = port.pointers.data();
                port.buffer.channel_count = port.channels;
                buffers.push_back (port.buffer);
            }
        }

        inputCopy.assign (inputChannels(), std::vector<float> (maxFrames));
    }

    bool Processing::start()
    {
        if (instance->start_processing (instance.get()))
            return true;

        checks.fail ("start_processing failed");
        return false;
    }

    void Processing::stop()
    {
        instance->stop_processing (instance.get());
    }

    bool Processing::process (int64_t blockStart, uint32_t frames, const Audio* input, Audio* output, const InputEvents& in,
                              OutputEvents& out)
    {
        // The main input: the file's channels, a mono file on every channel, silence past its end.
        for (uint32_t c = 0; c < inputChannels(); ++c)
        {
            auto* to = inputs.front().pointers[c];
            // Clearing first leaves the tail silent: with a file of 1000 samples, a block of 512
            // at 768 gets 232 samples and then 280 zeros.
            std::fill (to, to + frames, 0.0f);

            if (input != nullptr && blockStart < input->length())
            {
                // Channels past the file's last repeat that last one, so a stereo file on four
                // channels gives 0, 1, 1, 1.
                const auto& from = input->channels[std::min<size_t> (c, input->channels.size() - 1)];
                const auto n = (size_t) std::min<int64_t> (frames, input->length() - blockStart);
                std::copy_n (from.begin() + blockStart, n, to);
            }

            std::copy_n (to, frames, inputCopy[c].begin());
        }

        // The plug-in sets these bits itself, so a mask left from the previous block would count
        // as a promise it did not make for this one.
        for (auto& buffer : outputBuffers)
            buffer.constant_mask = 0;

        out.startBlock (blockStart, frames);

        const clap_process_t process { .steady_time = blockStart,
                                       .frames_count = frames,
                                       // A free-running host: no transport, as kestrel-render without a tempo.
                                       .transport = nullptr,
                                       .audio_inputs = inputBuffers.data(),
                                       .audio_outputs = outputBuffers.data(),
                                       .audio_inputs_count = (uint32_t) inputBuffers.size(),
                                       .audio_outputs_count = (uint32_t) outputBuffers.size(),
                                       .in_events = in.get(),
                                       .out_events = out.get() };

        const auto status = instance->process (instance.get(), &process);

        // This range check also guards the index into statuses, which has one slot for each value
        // from CLAP_PROCESS_ERROR to CLAP_PROCESS_SLEEP.
        if (status < CLAP_PROCESS_ERROR || status > CLAP_PROCESS_SLEEP)
        {
            checks.fail ("process() returned the status " + std::to_string (status) + ", which CLAP does not have");
            return false;
        }

        ++statuses[(size_t) status];

        if (status == CLAP_PROCESS_ERROR)
        {
            checks.fail ("process() failed on the block at sample " + std::to_string (blockStart));
            return false;
        }

        const auto where = " in the block at sample " + std::to_string (blockStart);

        // In place, the plug-in is meant to overwrite the main input, so there is nothing to
        // compare. The comparison is of bits, so a NaN in the file equals its own copy.
        for (uint32_t c = 0; c < inputChannels() && ! inPlace && ! reportedWrittenInput; ++c)
        {
            if (std::memcmp (inputs.front().pointers[c], inputCopy[c].data(), frames * sizeof (float)) != 0)
            {
                checks.fail ("the plug-in wrote into its input buffers" + where);
                reportedWrittenInput = true;
            }
        }

        const auto& main = outputs.front();
        const auto mask = outputBuffers.front().constant_mask;

        for (uint32_t c = 0; c < outputChannels(); ++c)
        {
            const auto* samples = main.pointers[c];

            if (! reportedNotFinite && ! std::all_of (samples, samples + frames, [] (float s) { return std::isfinite (s); }))
            {
                checks.fail ("the output is not finite" + where);
                reportedNotFinite = true;
            }

            // The mask has 64 bits, and shifting by 64 or more is undefined, so later channels are
            // not checked. Comparing bits lets a channel of identical NaNs pass as constant, but
            // tells 0.0 from -0.0.
            if (c < 64 && (mask & (uint64_t { 1 } << c)) != 0 && ! reportedConstant
                && ! std::all_of (samples, samples + frames, [&] (float s) { return std::memcmp (&s, samples, sizeof s) == 0; }))
            {
                checks.fail ("the output's constant mask marks channel " + std::to_string (c) + " constant, but it is not" + where);
                reportedConstant = true;
            }

            // The output needs room for blockStart + frames samples on each of the plug-in's main
            // output channels; nothing is resized here.
            if (output != nullptr)
                std::copy_n (samples, frames, output->channels[c].begin() + blockStart);
        }

        return true;
    }
}
