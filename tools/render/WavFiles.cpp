/*
 * Opens WAV input for rendering and creates the float WAV output. The file overload of
 * openWavReader checks the path and hands a stream to the other one, which walks the chunks
 * itself, tests rate and channels, and lets JUCE see only a WavCoreStream. The sample format is
 * tested last, on the finished reader, since JUCE works it out from the format chunk. Refusals are
 * thrown as errors made by fileError; a data chunk that is cut short only writes a warning.
 */
#include "WavFiles.h"

#include "RenderError.h"
#include "WavCoreStream.h"

#include <optional>
#include <ostream>

namespace Renderer
{
    namespace
    {
        // Packs the four letters low byte first, as readInt does with the file's bytes, so the two
        // compare directly; the fifth array element is the terminator.
        juce::uint32 chunkID (const char (&name)[5]) noexcept
        {
            return juce::ByteOrder::littleEndianInt (name);
        }

        // Undoes chunkID for messages: 0x20746d66 gives "fmt ". Bytes outside printable ASCII
        // become '?', so a damaged id cannot put control characters in the text.
        juce::String chunkText (juce::uint32 id)
        {
            juce::String text;
            for (int i = 0; i < 4; ++i)
            {
                const auto c = (char) ((id >> (8 * i)) & 0xff);
                text << (c >= ' ' && c <= '~' ? c : '?');
            }
            return text;
        }

        /** What the header says, read here rather than by JUCE, which trusts every declared length:
            a data chunk that claims more than the file holds is read for what it holds, any other
            such chunk is refused. JUCE then sees only the format chunk and the audio. */
        struct WavLayout
        {
            juce::uint32 sampleRate = 0;
            juce::uint16 numChannels = 0;
            juce::MemoryBlock formatChunk;
            juce::int64 dataStart = 0;
            juce::int64 declaredDataBytes = 0;
            juce::int64 availableDataBytes = 0;
        };

        // Walks the chunks from byte 12 to the first data chunk and returns there, so the format,
        // and ds64 in RF64, must come earlier, and whatever follows the audio is not looked at.
        WavLayout readLayout (juce::InputStream& stream, const juce::String& name)
        {
            const auto fileSize = stream.getTotalLength();
            const auto damaged = [&name] (const juce::String& why) { return fileError (name + " is damaged: " + why); };

            stream.setPosition (0);
            const auto riff = (juce::uint32) stream.readInt();
            stream.readInt();
            const auto wave = (juce::uint32) stream.readInt();

            if (fileSize < 12 || (riff != chunkID ("RIFF") && riff != chunkID ("RF64")) || wave != chunkID ("WAVE"))
                throw fileError (name + " is not a WAV file that can be read");

            WavLayout layout;

            // RF64 keeps the 64-bit data length in its ds64 chunk.
            std::optional<juce::int64> rf64DataBytes;

            for (juce::int64 position = 12; position + 8 <= fileSize;)
            {
                stream.setPosition (position);
                const auto id = (juce::uint32) stream.readInt();
                const auto declared = (juce::int64) (juce::uint32) stream.readInt();
                const auto body = position + 8;

                if (id == chunkID ("data"))
                {
                    if (layout.formatChunk.isEmpty())
                        throw damaged ("its audio data comes before its format");

                    layout.dataStart = body;
                    layout.declaredDataBytes = declared;

                    // An absent or zero ds64 length leaves the chunk's own 32-bit length in force.
                    if (riff == chunkID ("RF64") && rf64DataBytes.has_value() && *rf64DataBytes > 0)
                        layout.declaredDataBytes = *rf64DataBytes;

                    layout.availableDataBytes = fileSize - body;
                    return layout;
                }

                // Comes after the data branch, which tolerates an overlong claim. For the other
                // chunks it also keeps the allocation below within the file's size.
                if (body + declared > fileSize)
                    throw damaged ("its '" + chunkText (id) + "' chunk at byte " + juce::String (position) + " claims "
                                   + juce::String (declared) + " bytes, more than the file holds");

                // The channel count lies at byte 2 of the body and the rate at byte 4. A chunk
                // under 16 bytes is skipped like an unknown one and does not count as a format.
                if (id == chunkID ("fmt ") && declared >= 16)
                {
                    layout.formatChunk.setSize ((size_t) declared);
                    stream.read (layout.formatChunk.getData(), (int) declared);
                    layout.numChannels = (juce::uint16) juce::ByteOrder::littleEndianShort (layout.formatChunk.begin() + 2);
                    layout.sampleRate = juce::ByteOrder::littleEndianInt (layout.formatChunk.begin() + 4);
                }
                else if (riff == chunkID ("RF64") && id == chunkID ("ds64") && declared >= 16)
                {
                    stream.readInt64();   // the RIFF size
                    rf64DataBytes = stream.readInt64();

                    if (*rf64DataBytes < 0)
                        throw damaged ("its ds64 chunk gives a negative data length");
                }

                // Chunks are padded to an even size: from a body at 20, 16 bytes lead to 36 and 17
                // bytes to 38. Each pass moves on by at least 8 bytes, so the loop ends.
                position = body + declared + (declared & 1);
            }

            throw damaged ("it has no audio data");
        }

        void checkRateAndChannels (const WavLayout& layout, const juce::String& name)
        {
            if (layout.sampleRate < minSampleRate || layout.sampleRate > maxSampleRate)
                throw fileError (name + " has a sample rate of " + juce::String (layout.sampleRate) + " Hz; kestrel-render takes "
                                 + juce::String ((int) minSampleRate) + " to " + juce::String ((int) maxSampleRate) + " Hz");

            if (layout.numChannels > maxChannels)
                throw fileError (name + " has " + juce::String (layout.numChannels) + " channels; kestrel-render takes at most "
                                 + juce::String (maxChannels));
        }

        void checkSampleFormat (const juce::AudioFormatReader& reader, const juce::String& name)
        {
            const auto bits = reader.bitsPerSample;
            const auto readable = reader.usesFloatingPointData ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);

            if (! readable)
                throw fileError (name + " holds " + juce::String (bits) + "-bit " + (reader.usesFloatingPointData ? "float" : "integer")
                                 + " samples, which kestrel-render cannot read");
        }
    }

    std::unique_ptr<juce::AudioFormatReader> openWavReader (std::unique_ptr<juce::InputStream> stream, const juce::String& name,
                                                            std::ostream& warnings)
    {
        const auto layout = readLayout (*stream, name);
        checkRateAndChannels (layout, name);

        // Never more than the file holds: a cut-off recording is rendered for what it has.
        const auto heldBytes = std::min (layout.declaredDataBytes, layout.availableDataBytes);
        // readLayout only borrowed the stream; from here core owns it and the local pointer is
        // null.
        auto core = std::make_unique<WavCoreStream> (std::move (stream), layout.formatChunk, layout.dataStart, heldBytes);

        // Passing true makes JUCE delete the stream if it cannot create a reader, so the released
        // pointer has an owner on either outcome.
        std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (core.release(), true));

        if (reader == nullptr)
            throw fileError (name + " is not a WAV file that can be read");

        checkSampleFormat (*reader, name);

        if (heldBytes < layout.declaredDataBytes)
        {
            // A frame is one sample for every channel: 16-bit stereo gives 2 * 16 / 8 = 4, so 4000
            // declared bytes are reported as 1000 frames, and 3000 held bytes make 750.
            const auto bytesPerFrame = (juce::int64) reader->numChannels * reader->bitsPerSample / 8;
            warnings << toolName << ": warning: " << name << " is cut short: its header declares "
                     << layout.declaredDataBytes / bytesPerFrame << " sample frames but it holds " << reader->lengthInSamples
                     << "; rendering those\n";
        }

        return reader;
    }

    std::unique_ptr<juce::AudioFormatReader> openWavReader (const juce::File& file, std::ostream& warnings)
    {
        const auto path = file.getFullPathName();

        // Tested first because existsAsFile is also false for a folder, which would then be
        // reported as missing.
        if (file.isDirectory())
            throw fileError ("cannot read " + path + ": it is a folder");

        if (! file.existsAsFile())
            throw fileError ("cannot find the input file " + path);

        auto stream = std::make_unique<juce::FileInputStream> (file);

        // FileInputStream does not throw when opening fails; it keeps the reason in its status.
        if (! stream->openedOk())
            throw fileError ("cannot read " + path + ": " + stream->getStatus().getErrorMessage());

        return openWavReader (std::move (stream), path, warnings);
    }

    std::unique_ptr<juce::AudioFormatWriter> createFloatWavWriter (std::unique_ptr<juce::OutputStream> stream, double sampleRate,
                                                                   int numChannels)
    {
        // JUCE gets a bare pointer and leaves the stream alone when it returns null, so the
        // unique_ptr keeps ownership until success is known. A depth of 32 makes JUCE write float
        // samples.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 32, {}, 0));
        if (writer == nullptr)
            throw fileError ("cannot write a WAV file with " + juce::String (numChannels) + " channels");

        // The writer owns the stream from here on.
        stream.release();
        return writer;
    }
}
