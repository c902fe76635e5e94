#include "AudioRender.h"

#include "RenderError.h"
#include "processor/BlockPieces.h"

namespace Renderer
{
    juce::int64 renderThrough (juce::AudioProcessor& processor, juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer,
                               int blockSize, juce::int64 tailSamples, RenderAutomation& automation, const ProgressCallback& onProgress)
    {
        const auto numChannels = (int) reader.numChannels;
        const auto inputLength = reader.lengthInSamples;
        const auto total = inputLength + tailSamples;

        juce::AudioBuffer<float> storage (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (juce::int64 start = 0; start < total; start += blockSize)
        {
            const auto length = (int) std::min<juce::int64> (blockSize, total - start);
            const auto fromInput = (int) juce::jlimit<juce::int64> (0, length, inputLength - start);

            // The last block is shorter, as a host's may be; the rest of a block past the input is silence.
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), numChannels, length);
            block.clear();

            if (fromInput > 0 && ! reader.read (block.getArrayOfWritePointers(), numChannels, start, fromInput))
                throw fileError ("cannot read the input at sample " + juce::String (start));

            // A setting due inside the block takes effect at its sample, as a host's automation does.
            automation.startBlock (start);
            BlockPieces::run (block, automation, [&] (juce::AudioBuffer<float>& piece) { processor.processBlock (piece, midi); });

            if (! writer.writeFromAudioSampleBuffer (block, 0, length))
                throw fileError ("cannot write the output");

            onProgress (start + length, total);
        }

        return total;
    }
}
