/*
 * Tests the command-line renderer from its arguments to the files it leaves, by calling
 * Renderer::runRenderCommand within the test process. A test writes its inputs into the fixture's
 * temporary folder, passes an argument list to run or render, and checks the exit code, both text
 * streams and what was written, which readWav and savedValue read back. Expected audio comes from
 * a position worked out beforehand, from a second render or from a processor driven directly, and
 * is mostly compared exactly. The fixture changes the working directory of the whole process, so
 * these tests cannot run side by side in one process.
 */
#include "HostileXml.h"
#include "PresetTestFolder.h"
#include "RenderCommand.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <set>
#include <sstream>

using namespace TestHelpers;

namespace
{
    using Channels = std::vector<std::vector<float>>;
    using Arguments = std::vector<const char*>;

    struct Outcome
    {
        // 0 also covers runs that only warn. The tests expect 2 when the command line itself is
        // refused, and 1 when a file it names cannot be found, used or written.
        int exitCode;
        std::string out, err;
    };

    struct Wav
    {
        double sampleRate = 0.0;
        unsigned int bitsPerSample = 0;
        bool isFloat = false;
        Channels channels;
    };

    /** The bytes of a WAV file as a damaged or hostile one may have them: a RIFF header, a PCM
        format chunk, any chunks given, then a data chunk whose declared length need not match the
        bytes that follow. */
    struct RawWav
    {
        // The defaults describe a sound file: 2 channels of 16 bits make 4 bytes a frame, so its
        // 64 data bytes are 16 frames. A test changes just the field it wants wrong.
        int numChannels = 2;
        juce::uint32 sampleRate = 48000;
        int bits = 16;
        // What the data chunk's header claims; dataBytes is what really follows it.
        juce::uint32 declaredDataBytes = 64;
        // A negative count leaves out the data chunk altogether, its header included, whereas 0
        // would write a header with nothing after it.
        int dataBytes = 64;
        // Whole chunks with their own headers, as chunk() makes them, placed between the format
        // and the data.
        juce::MemoryBlock chunks {};

        juce::MemoryBlock bytes() const
        {
            // The RIFF size adds 4 bytes for "WAVE", 24 for the format chunk with its header, the
            // extra chunks, 8 for the data header and the declared data: 4 + 24 + 0 + 8 + 64 = 100
            // by default. The sum is made in 64 bits and capped, because a declared length of
            // 0xfffffff0 takes it past what the 32-bit field can hold.
            juce::MemoryOutputStream out;
            // The RIFF size is what the chunks claim, as a writer that was cut short leaves it.
            const auto claimed = std::min<juce::uint64> (4 + 24 + chunks.getSize() + 8 + (juce::uint64) declaredDataBytes, 0xffffffffu);
            out.write ("RIFF", 4);
            out.writeInt ((int) (juce::uint32) claimed);
            out.write ("WAVEfmt ", 8);
            // The body of a PCM format chunk is 16 bytes long, and format tag 1 stands for integer
            // PCM. writeInt and writeShort write the low byte first, which is the order RIFF
            // needs.
            out.writeInt (16);
            out.writeShort (1);
            // 65535 channels turn into -1 as a short, but the two bytes written are ff ff, which
            // read as an unsigned number are 65535 again.
            out.writeShort ((short) numChannels);
            out.writeInt ((int) sampleRate);
            // Bytes per second, 48000 * 4 = 192000 by default. The product is unsigned so that the
            // 2147483647 Hz case wraps round, to 4294967292, instead of overflowing a signed int.
            out.writeInt ((int) (sampleRate * (juce::uint32) (numChannels * bits / 8)));
            out.writeShort ((short) (numChannels * bits / 8));
            out.writeShort ((short) bits);
            out << chunks;

            if (dataBytes >= 0)
            {
                out.write ("data", 4);
                out.writeInt ((int) declaredDataBytes);

                // A ramp, so that what was read shows in the output.
                for (int i = 0; i < dataBytes; ++i)
                    out.writeByte ((char) (i * 3));
            }

            return out.getMemoryBlock();
        }
    };

    // A chunk whose header may claim more than the zeros that follow: chunk ("bext", 0xfffffff0u,
    // 16) is 24 bytes long and declares 4294967280. The id must have at least four characters, as
    // four are copied, and no padding byte is added after an odd length.
    juce::MemoryBlock chunk (const char* id, juce::uint32 declaredBytes, int actualBytes)
    {
        juce::MemoryOutputStream out;
        out.write (id, 4);
        out.writeInt ((int) declaredBytes);
        out.writeRepeatedByte (0, (size_t) actualBytes);
        return out.getMemoryBlock();
    }

    // Silence but for one full-scale sample; position must lie from 0 to length - 1.
    std::vector<float> impulse (int length, int position)
    {
        std::vector<float> samples ((size_t) length);
        samples[(size_t) position] = 1.0f;
        return samples;
    }

    /** A stretch of the test signal from some way in, so that channels can differ. */
    std::vector<float> signalFrom (int offset, int length, double sampleRate)
    {
        // Makes the signal from its start and drops the front, so signalFrom (777, 6000, rate)
        // holds samples 777 to 6776. Stretches at different offsets overlap in the signal but
        // differ sample for sample.
        auto samples = variedSignal (offset + length, sampleRate);
        samples.erase (samples.begin(), samples.begin() + offset);
        return samples;
    }

    /** Runs the tool in a fresh folder that is also the working folder, so that the command lines
        read as a user would type them; the folder and everything in it go afterwards. */
    class RenderTool : public ::testing::Test
    {
    protected:
        RenderTool()
        {
            // createTempFile has only chosen an unused name, so the folder has to be made before
            // it can become the working directory.
            folder.createDirectory();
            folder.setAsCurrentWorkingDirectory();
        }

        ~RenderTool() override
        {
            // Steps out of the folder before deleting it, since some systems refuse to remove a
            // directory that is in use as the working one.
            previousWorkingDirectory.setAsCurrentWorkingDirectory();
            folder.deleteRecursively();
        }

        juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

        // The arguments leave out the program's name, so arguments[0] is the input file.
        // showProgress stands in for the question whether stderr is a terminal; it is off by
        // default, which lets tests compare stderr exactly.
        static Outcome run (const Arguments& arguments, bool showProgress = false)
        {
            std::ostringstream out, err;
            const auto exitCode = Renderer::runRenderCommand ({ arguments.begin(), arguments.end() }, out, err, showProgress);
            return { exitCode, out.str(), err.str() };
        }

        /** Renders and expects it to work without a word on stderr. */
        Wav render (const Arguments& arguments)
        {
            const auto result = run (arguments);
            EXPECT_EQ (result.exitCode, 0) << result.err;
            EXPECT_EQ (result.err, "");
            // Takes the second argument as the output's name. Callers therefore insert the two
            // file names in front of their options, and a run that is expected to warn has to use
            // run instead, because of the check on stderr above.
            return readWav (arguments[1]);
        }

        // Writes one file from channels that must all be as long as the first, as that length is
        // read from each of them. A depth of 32 bits makes JUCE write float samples, so the input
        // then reaches the tool without rounding; 16 and 24 give integers. The ASSERT macros
        // return from the function, which is why it returns nothing.
        void writeWav (const juce::String& name, const Channels& channels, double sampleRate = 48000.0, int bits = 32)
        {
            // A file output stream appends, so start from nothing.
            ASSERT_TRUE (file (name).deleteFile());
            auto stream = std::make_unique<juce::FileOutputStream> (file (name));
            std::unique_ptr<juce::AudioFormatWriter> writer (
                juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) channels.size(), bits, {}, 0));
            ASSERT_NE (writer, nullptr);
            // The writer owns the stream from here on and deletes it. The release comes after the
            // null check because a failed createWriterFor leaves the stream with its caller.
            stream.release();

            const auto length = (int) channels[0].size();
            juce::AudioBuffer<float> buffer ((int) channels.size(), length);

            for (size_t c = 0; c < channels.size(); ++c)
                buffer.copyFrom ((int) c, 0, channels[c].data(), length);

            // The header gets its final lengths when the writer is destroyed at the end of this
            // function, so the file is complete once writeWav has returned.
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, length));
        }

        // Reads a whole file into memory, so a later render may overwrite it without changing the
        // result. The reader takes over the input stream, and the true has the stream deleted if
        // opening fails.
        Wav readWav (const juce::String& name) const
        {
            std::unique_ptr<juce::AudioFormatReader> reader (
                juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (file (name)), true));

            if (reader == nullptr)
            {
                // ADD_FAILURE instead of an ASSERT, which could not be used in a function that
                // returns a value.
                ADD_FAILURE() << "cannot read " << name;
                return {};
            }

            Wav wav { reader->sampleRate, reader->bitsPerSample, reader->usesFloatingPointData,
                      Channels (reader->numChannels, std::vector<float> ((size_t) reader->lengthInSamples)) };

            // The reader fills the channels through these pointers, which hold because the vectors
            // already have their full length and are not resized afterwards.
            std::vector<float*> pointers;
            for (auto& channel : wav.channels)
                pointers.push_back (channel.data());

            // This overload of read delivers floats whatever the file holds, scaling integer
            // samples to the range from -1 to 1.
            EXPECT_TRUE (reader->read (pointers.data(), (int) pointers.size(), 0, (int) reader->lengthInSamples));
            return wav;
        }

        void writeBytes (const juce::String& name, const juce::MemoryBlock& blob) const
        {
            ASSERT_TRUE (file (name).replaceWithData (blob.getData(), blob.getSize()));
        }

        /** The parameter values of a saved state, read back through a fresh processor. */
        float savedValue (const juce::String& stateName, const char* id) const
        {
            juce::MemoryBlock blob;
            EXPECT_TRUE (file (stateName).loadFileAsData (blob));

            // A fresh processor for every call starts from the defaults, so a value left over from
            // an earlier case cannot pass for one that the state lacks.
            PT2399EffectDSMProcessor processor;
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
            return getParameter (processor, id);
        }

        /** Every file and folder below the test folder, with its size. */
        std::set<std::pair<juce::String, juce::int64>> contents() const
        {
            // A set, so that the order in which the system lists the files does not matter to a
            // comparison. Names and sizes are compared, not the bytes; a temporary file that was
            // left behind would show up as an extra entry.
            std::set<std::pair<juce::String, juce::int64>> found;
            for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
                found.insert ({ f.getRelativePathFrom (folder), f.getSize() });
            return found;
        }

        // Members are initialised before the constructor's body runs, so this holds the directory
        // from before the switch.
        const juce::File previousWorkingDirectory = juce::File::getCurrentWorkingDirectory();
        const juce::File folder = juce::File::createTempFile ("kestrel-render-test");
    };
}

TEST_F (RenderTool, RefusesBadCommandLinesAndFilesWithoutWritingAnything)
{
    // The one sound input, 960 samples or 20 ms. The cases that test other arguments use it, so
    // that the input cannot be the cause of the refusal.
    writeWav ("in.wav", { std::vector<float> (960, 0.25f) });
    ASSERT_TRUE (file ("notwav.wav").replaceWithText ("RIFF? no, just text"));
    ASSERT_TRUE (file ("folder.wav").createDirectory());
    ASSERT_TRUE (file ("in.wav").createSymbolicLink (file ("link.wav"), false));

    // Random bytes from a fixed seed, so each run of the test gets the same garbage.
    juce::MemoryBlock garbage (200);
    juce::Random (7).fillBitsRandomly (garbage.getData(), garbage.getSize());
    writeBytes ("garbage.state", garbage);

    // Each file departs from a sound RawWav in a single field, so the message can be tied to it.
    // In overrun.wav the extra chunk starts after 12 bytes of RIFF header and 24 of format chunk,
    // which gives the "byte 36" expected below; the 4294967280 there is 0xfffffff0.
    const struct
    {
        const char* name;
        RawWav wav;
    } damagedFiles[] {
        { "rate-2g.wav", { .sampleRate = 2147483647 } },
        { "rate-10m.wav", { .sampleRate = 10000000 } },
        { "rate-100.wav", { .sampleRate = 100 } },
        { "channels.wav", { .numChannels = 65535 } },
        { "bits.wav", { .bits = 12 } },
        { "overrun.wav", { .chunks = chunk ("bext", 0xfffffff0u, 16) } },
        { "nodata.wav", { .dataBytes = -1 } },
    };

    for (const auto& damaged : damagedFiles)
        writeBytes (damaged.name, damaged.wav.bytes());

    // Wrapped the way JUCE wraps a plug-in's XML state, but with another root element: the
    // wrapping alone must not be enough to be accepted.
    juce::MemoryBlock otherTree;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOME_OTHER_PLUGIN"), otherTree);
    writeBytes ("other.state", otherTree);
    const auto bomb = HostileXml::stateBlob (HostileXml::selfReferringEntity ("PT2399DSM_PARAMS"));
    writeBytes ("bomb.state", juce::MemoryBlock (bomb.data(), bomb.size()));
    // 9000 levels of nesting, against the 32 that the expected message names as the limit.
    ASSERT_TRUE (file ("bomb.kestrelpreset").replaceWithText (HostileXml::nested ("PT2399DSM_PARAMS", 9000)));

    // Builds "the parameters are A, B, C" from the table itself, so a new parameter needs no
    // change here. Comparing addresses with the first row picks the space there and a comma
    // everywhere else.
    std::string allIDs = "the parameters are";
    for (const auto& row : parameterTable)
        allIDs += std::string (&row == parameterTable.begin() ? " " : ", ") + row.id;

    // Message is a part of the expected stderr, not the whole. In the UTF-8 cases, e9 opens a
    // three-byte sequence but a full stop follows it, and ed 80 ends one byte short; arguments are
    // counted from 1, so the value after --set is number 4. The outputs "./folder.wav/../in.wav"
    // and "link.wav" both lead back to the input by another path, so comparing the names as typed
    // would not catch them.
    const struct
    {
        Arguments arguments;
        int exitCode;
        std::string message;
    } cases[] {
        { {}, 2, "needs an input and an output WAV file" },
        { { "in.wav" }, 2, "needs an input and an output WAV file" },
        { { "in.wav", "out.wav", "more.wav" }, 2, "unexpected argument 'more.wav'" },
        { { "in.wav", "out.wav", "--louder" }, 2, "unknown option --louder" },
        { { "in.wav", "out\xe9.wav" }, 2, "argument 2 is not UTF-8 text" },
        { { "in.wav", "out.wav", "--set", "RPIN6=\xed\x80" }, 2, "argument 4 is not UTF-8 text" },
        { { "in.wav", "out.wav", "--set" }, 2, "--set needs a value" },
        { { "in.wav", "out.wav", "--tail" }, 2, "--tail needs a value" },
        { { "in.wav", "out.wav", "--set", "RPIN6" }, 2, "--set needs ID=VALUE, not 'RPIN6'" },
        { { "in.wav", "out.wav", "--set", "DELAY=3" }, 2, "unknown parameter 'DELAY'; " + allIDs },
        { { "in.wav", "out.wav", "--set", "RPIN6=fast" }, 2, "'fast' is not a number" },
        { { "in.wav", "out.wav", "--set", "RPIN6=12ms" }, 2, "'12ms' is not a number" },
        { { "in.wav", "out.wav", "--set", "RPIN6=" }, 2, "'' is not a number" },
        { { "in.wav", "out.wav", "--set", "RPIN6=inf" }, 2, "'inf' is not a number" },
        { { "in.wav", "out.wav", "--preset", "Tape" },
          2,
          "unknown preset 'Tape'; the factory presets are KESTREL, NO-INPUT MIXER, PT2399" },
        { { "in.wav", "out.wav", "--block-size", "0" }, 2, "--block-size must be a whole number from 1 to" },
        { { "in.wav", "out.wav", "--block-size", "-64" }, 2, "--block-size must be a whole number" },
        { { "in.wav", "out.wav", "--block-size", "1.5" }, 2, "--block-size must be a whole number" },
        { { "in.wav", "out.wav", "--block-size", "lots" }, 2, "--block-size must be a whole number" },
        { { "in.wav", "out.wav", "--tail", "-1" }, 2, "--tail must be a number of seconds from 0" },
        { { "in.wav", "out.wav", "--tail", "soon" }, 2, "--tail must be a number of seconds" },
        { { "in.wav", "out.wav", "--bpm", "0" }, 2, "--bpm must be a tempo above 0 and up to 999, not '0'" },
        { { "in.wav", "out.wav", "--bpm", "1000" }, 2, "--bpm must be a tempo" },
        { { "in.wav", "out.wav", "--bpm", "fast" }, 2, "--bpm must be a tempo" },
        { { "in.wav", "out.wav", "--set", "DELAY_SYNC=1/5" }, 2, "'1/5' is not a number nor one of Free, 1/32T, 1/32," },
        { { "in.wav", "out.wav", "--set", "RPIN6=32x" }, 2, "'32x' is not a number" },
        { { "in.wav", "out.wav", "--at", "1.5" }, 2, "--at needs a value" },
        { { "in.wav", "out.wav", "--at", "1.5s", "HOLD=1" }, 2, "--at needs a time in seconds from 0 to 86400, or in whole samples" },
        { { "in.wav", "out.wav", "--at", "-1", "HOLD=1" }, 2, "not '-1'" },
        { { "in.wav", "out.wav", "--at", "10.5smp", "HOLD=1" }, 2, "not '10.5smp'" },
        { { "in.wav", "out.wav", "--at", "1", "HOLD" }, 2, "--at needs ID=VALUE, not 'HOLD'" },
        { { "in.wav", "out.wav", "--at", "1", "HOLD=on" }, 2, "--at HOLD=on: 'on' is not a number" },
        { { "in.wav", "in.wav" }, 2, "in.wav is the input file" },
        { { "in.wav", "./folder.wav/../in.wav" }, 2, "in.wav is the input file" },
        { { "in.wav", "link.wav" }, 2, "link.wav is the input file" },
        { { "in.wav", "out.wav", "--save-state", "in.wav" }, 2, "is one of the audio files" },
        { { "missing.wav", "out.wav" }, 1, "cannot find the input file" },
        { { "folder.wav", "out.wav" }, 1, "folder.wav: it is a folder" },
        { { "notwav.wav", "out.wav" }, 1, "notwav.wav is not a WAV file that can be read" },
        { { "rate-2g.wav", "out.wav" }, 1, "rate-2g.wav has a sample rate of 2147483647 Hz; kestrel-render takes 8000 to 384000 Hz" },
        { { "rate-10m.wav", "out.wav" }, 1, "rate-10m.wav has a sample rate of 10000000 Hz" },
        { { "rate-100.wav", "out.wav" }, 1, "rate-100.wav has a sample rate of 100 Hz" },
        { { "channels.wav", "out.wav" }, 1, "channels.wav has 65535 channels; kestrel-render takes at most 64" },
        { { "bits.wav", "out.wav" }, 1, "bits.wav holds 12-bit integer samples, which kestrel-render cannot read" },
        { { "overrun.wav", "out.wav" },
          1,
          "overrun.wav is damaged: its 'bext' chunk at byte 36 claims 4294967280 bytes, more than the file holds" },
        { { "nodata.wav", "out.wav" }, 1, "nodata.wav is damaged: it has no audio data" },
        { { "in.wav", "folder.wav" }, 1, "cannot write" },
        { { "in.wav", "nowhere/out.wav" }, 1, "cannot write" },
        { { "in.wav", "out.wav", "--state", "missing.state" }, 1, "cannot read the state file" },
        { { "in.wav", "out.wav", "--state", "garbage.state" }, 1, "garbage.state is not a KESTREL state file" },
        { { "in.wav", "out.wav", "--state", "other.state" },
          1,
          "other.state is not a KESTREL state file: it holds another plug-in's settings (its root element is SOME_OTHER_PLUGIN)" },
        { { "in.wav", "out.wav", "--state", "bomb.state" },
          1,
          "bomb.state is not a KESTREL state file: it holds XML that KESTREL does not read (a DOCTYPE or an entity declaration)" },
        { { "in.wav", "out.wav", "--preset-file", "bomb.kestrelpreset" },
          1,
          "bomb.kestrelpreset is not a KESTREL preset: the file holds elements nested deeper than 32 levels" },
        { { "in.wav", "out.wav", "--save-state", "nowhere/kestrel.state" }, 1, "cannot write" },
    };

    // Taken once, after all the inputs are in place. Anything a refused run leaves behind fails
    // its own case and those after it, so the first failure is the one to look at.
    const auto before = contents();

    for (const auto& c : cases)
    {
        std::string commandLine;
        for (const auto* argument : c.arguments)
            commandLine += std::string (argument) + " ";

        const auto result = run (c.arguments);

        EXPECT_EQ (result.exitCode, c.exitCode) << commandLine;
        EXPECT_TRUE (result.err.starts_with ("kestrel-render: ")) << commandLine << "\n" << result.err;
        EXPECT_NE (result.err.find (c.message), std::string::npos) << commandLine << "\n" << result.err;
        EXPECT_EQ (result.out, "") << commandLine;
        EXPECT_EQ (contents(), before) << commandLine;
    }
}

TEST_F (RenderTool, HelpWinsOverEverythingElse)
{
    // The second line also has an unknown option and no output file, either of which would give
    // exit code 2 without the -h.
    for (const auto& arguments : { Arguments { "--help" }, Arguments { "in.wav", "--louder", "-h" } })
    {
        const auto result = run (arguments);

        EXPECT_EQ (result.exitCode, 0);
        EXPECT_TRUE (result.out.starts_with ("usage: kestrel-render IN.wav OUT.wav [options]"));
        EXPECT_EQ (result.err, "");
    }
}

TEST_F (RenderTool, ListsEveryParameterInOrderWithItsRangeAndDefault)
{
    const auto result = run ({ "--list-parameters" });
    ASSERT_EQ (result.exitCode, 0);
    EXPECT_EQ (result.err, "");

    // addLines splits the text at its line breaks, and empty lines are dropped, so that the
    // indexes below count printed lines.
    juce::StringArray lines;
    lines.addLines (result.out);
    lines.removeEmptyStrings();

    EXPECT_TRUE (lines[0].startsWith ("ID "));

    // A line a parameter, in order; under a choice, a line of its texts.
    const char* expected[] {
        "INPUT_LEVEL ",
        "DRY_LEVEL ",
        "WET_LEVEL ",
        "RPIN6 ",
        "FEEDBACK_HPF ",
        "FEEDBACK ",
        "OVERSAMPLE ",
        "choices: 1x, 2x, 4x, 8x, 16x, 32x",
        "C3 ",
        "C6 ",
        "BRIGHTNESS ",
        "BOOST_ACTIVATED ",
        "PASSTHROUGH ",
        "DELAY_SYNC ",
        "choices: Free, 1/32T, 1/32, 1/16T, 1/32D, 1/16, 1/8T, 1/16D, 1/8, 1/4T, 1/8D, 1/4, 1/2T, 1/4D, 1/2, 1/1T, 1/2D, 1/1, 1/1D",
        "MOD_RATE ",
        "MOD_DEPTH ",
        "MOD_SHAPE ",
        "choices: Sine, Triangle, Random, Tape",
        "MOD_SPREAD ",
        "GLIDE ",
        "STEREO_MODE ",
        "choices: Dual, Ping-pong, Cross",
        "TRAILS ",
        "DUCK ",
        "TAP ",
        "FEEDBACK_LPF ",
        "HOLD ",
    };

    // One heading, then the expected lines. The space that ends each ID matters: "FEEDBACK " does
    // not match a line for FEEDBACK_HPF. The choices are indented, hence the trimStart.
    ASSERT_EQ (lines.size(), 1 + (int) std::size (expected));
    for (int i = 0; i < (int) std::size (expected); ++i)
        EXPECT_TRUE (lines[i + 1].trimStart().startsWith (expected[i])) << lines[i + 1];

    // A level curve, a skewed range, a choice and a switch: values in their own units, texts as shown.
    EXPECT_TRUE (lines.contains ("DRY_LEVEL        Dry Level        -96 to 12      0        0.0 dB"));
    // The text is the delay that the resistance gives: 10 * 11.46 + 29.7 = 144.3 ms.
    EXPECT_TRUE (lines.contains ("RPIN6            Delay Time       0.5 to 100     10       144.3 ms"));
    // A choice's value is its index from 0, so 4 is the fifth text, 16x.
    EXPECT_TRUE (lines.contains ("OVERSAMPLE       Oversample       0 to 5         4        16x"));
    // The top of this range, 20000, is shown as "Off" and not as a frequency.
    EXPECT_TRUE (lines.contains ("FEEDBACK_LPF     LPF              800 to 20000   20000    Off"));
    EXPECT_TRUE (lines.contains ("BOOST_ACTIVATED  Boost Activated  0 to 1         0        Off"));
    // 19 choices have the indexes 0 to 18.
    EXPECT_TRUE (lines.contains ("DELAY_SYNC       Sync             0 to 18        0        Free"));
    EXPECT_TRUE (
        lines.contains ("                 choices: Free, 1/32T, 1/32, 1/16T, 1/32D, 1/16, 1/8T, 1/16D, 1/8, 1/4T, 1/8D, 1/4, 1/2T, "
                        "1/4D, 1/2, 1/1T, 1/2D, 1/1, 1/1D"));
}

TEST_F (RenderTool, AppliesSettingsInCommandLineOrderAndWarnsAboutClamping)
{
    // 77 is used by no other case, so finding it in the result shows that the state file was
    // applied.
    PT2399EffectDSMProcessor stateSource;
    setParameter (stateSource, ParameterIDs::rpin6, 77.0f);
    juce::MemoryBlock blob;
    stateSource.getStateInformation (blob);
    writeBytes ("delay77.state", blob);

    namespace ID = ParameterIDs;

    // The value expected for one parameter, and the full text of the one warning expected, or ""
    // for none. DRY_LEVEL=-50 lies within -96 to 12 and still ends at -96, with a different
    // warning from the clamped values. The last cases give the same options in both orders:
    // RPIN6=50 before the preset loses to its 11.89, and after it wins.
    const struct
    {
        Arguments arguments;
        const char* id;
        float value;
        const char* warning;
    } cases[] {
        { { "--set", "RPIN6=50" }, ID::rpin6, 50.0f, "" },
        { { "--set", "rpin6=50" }, ID::rpin6, 50.0f, "" },
        { { "--set", "RPIN6=500" }, ID::rpin6, 100.0f, "RPIN6=500 is outside 0.5 to 100; using 100" },
        { { "--set", "RPIN6=-3" }, ID::rpin6, 0.5f, "RPIN6=-3 is outside 0.5 to 100; using 0.5" },
        { { "--set", "DRY_LEVEL=-200" }, ID::dryLevel, -96.0f, "DRY_LEVEL=-200 is outside -96 to 12; using -96" },
        { { "--set", "WET_LEVEL=20" }, ID::wetLevel, 12.0f, "WET_LEVEL=20 is outside -96 to 12; using 12" },
        { { "--set", "DRY_LEVEL=-50" }, ID::dryLevel, -96.0f, "DRY_LEVEL=-50 lies between the parameter's settings; using -96" },
        { { "--set", "FEEDBACK=2.5" }, ID::feedback, 2.0f, "FEEDBACK=2.5 is outside 0 to 2; using 2" },
        { { "--set", "OVERSAMPLE=7" }, ID::oversample, 5.0f, "OVERSAMPLE=7 is outside 0 to 5; using 5" },
        { { "--set", "OVERSAMPLE=1" }, ID::oversample, 1.0f, "" },
        { { "--set", "OVERSAMPLE=32x" }, ID::oversample, 5.0f, "" },
        { { "--set", "oversample=2X" }, ID::oversample, 1.0f, "" },
        { { "--set", "DELAY_SYNC=1/16D" }, ID::delaySync, 7.0f, "" },
        { { "--set", "DELAY_SYNC=free" }, ID::delaySync, 0.0f, "" },
        { { "--set", "BOOST_ACTIVATED=1" }, ID::boostActivated, 1.0f, "" },
        { { "--set", "MOD_SHAPE=tape" }, ID::modShape, 3.0f, "" },
        { { "--set", "MOD_DEPTH=50" }, ID::modDepth, 50.0f, "" },
        { { "--set", "MOD_RATE=20" }, ID::modRate, 10.0f, "MOD_RATE=20 is outside 0.05 to 10; using 10" },
        { { "--set", "GLIDE=750" }, ID::glide, 750.0f, "" },
        { { "--set", "RPIN6=50", "--set", "RPIN6=20" }, ID::rpin6, 20.0f, "" },
        { { "--set", "RPIN6=50", "--preset", "pt2399" }, ID::rpin6, 11.89f, "" },
        { { "--preset", "PT2399", "--set", "RPIN6=50" }, ID::rpin6, 50.0f, "" },
        { { "--preset", "no-input mixer" }, ID::inputLevel, -96.0f, "" },
        { { "--preset", "1" }, ID::feedback, 1.0f, "" },
        { { "--set", "RPIN6=50", "--state", "delay77.state" }, ID::rpin6, 77.0f, "" },
        { { "--state", "delay77.state", "--set", "RPIN6=50" }, ID::rpin6, 50.0f, "" },
    };

    for (const auto& c : cases)
    {
        auto arguments = c.arguments;
        // With no audio files given, the tool just applies the settings and saves them, so no case
        // here waits for a render.
        arguments.insert (arguments.end(), { "--save-state", "saved.state" });
        const auto commandLine = juce::StringArray (arguments.data(), (int) arguments.size()).joinIntoString (" ");

        const auto result = run (arguments);

        // An ASSERT, because saved.state is shared by all cases: after a failed run, the check
        // below would read the file of the case before.
        ASSERT_EQ (result.exitCode, 0) << commandLine << "\n" << result.err;
        EXPECT_NEAR (savedValue ("saved.state", c.id), c.value, 1.0e-3f) << commandLine;
        // Compares the whole of stderr, so a second warning fails as well, and so does a missing
        // line end.
        EXPECT_EQ (result.err, std::string (*c.warning == 0 ? "" : "kestrel-render: warning: ") + c.warning + (*c.warning == 0 ? "" : "\n"))
            << commandLine;
    }
}

TEST_F (RenderTool, PutsTheEchoWhereThePinSixResistanceOrTheTempoSaysItIs)
{
    constexpr double rate = 48000.0;
    constexpr int impulseAt = 480;
    // The impulse stands 10 ms into a file of 4800 samples. With the 0.7 s tail a render has 4800
    // + 33600 = 38400 samples, which leaves room for the latest echo, at 480 + 0.6 * 48000 =
    // 29280.
    writeWav ("impulse.wav", { impulse (4800, impulseAt) }, rate);
    writeWav ("silence.wav", { std::vector<float> (4800) }, rate);

    // For RPIN6=10, t is 144.3 ms and the delay 44000 * 15.5 * 144.3 / 683210000 = 0.1440444 s.
    // The synced cases follow from the beat: at 100 BPM a quarter lasts 60 / 100 = 0.6 s and a
    // dotted eighth three quarters of that, 0.45 s. Choice 11 is 1/4, hence 0.4 s at 150 BPM.
    const struct
    {
        Arguments arguments;
        double seconds;
    } cases[] {
        // 44,000 bits at 683.21 / t MHz / 15.5, t = rpin6 × 11.46 + 29.7 ms (worked out by hand).
        { { "--set", "RPIN6=10" }, 0.1440444 },
        { { "--set", "RPIN6=30" }, 0.3728385 },
        { { "--set", "DELAY_SYNC=1/4", "--bpm", "100" }, 0.6 },
        { { "--set", "delay_sync=1/8d", "--bpm", "100" }, 0.45 },
        { { "--set", "DELAY_SYNC=11", "--bpm", "150" }, 0.4 },
        // No tempo from the "host": the plug-in's own, 120 BPM.
        { { "--set", "DELAY_SYNC=1/4" }, 0.5 },
    };

    // The engine's idle noise is not silence; the difference from a render of silence leaves the
    // impulse's own echo.
    for (const auto& c : cases)
    {
        auto settings = c.arguments;
        // Mutes the dry signal, which would otherwise show the impulse at sample 480. The check
        // for a difference of exactly 0 needs -96 dB to be full silence and not just a very low
        // level.
        settings.insert (settings.end(), { "--set", "DRY_LEVEL=-96", "--tail", "0.7" });
        const auto commandLine = juce::StringArray (c.arguments.data(), (int) c.arguments.size()).joinIntoString (" ");

        auto withImpulse = settings;
        withImpulse.insert (withImpulse.begin(), { "impulse.wav", "impulse-out.wav" });
        auto withSilence = settings;
        withSilence.insert (withSilence.begin(), { "silence.wav", "silence-out.wav" });

        const auto echo = render (withImpulse).channels[0];
        const auto base = render (withSilence).channels[0];
        // Both renders are read with the same index below, so they must have the same length.
        ASSERT_EQ (echo.size(), base.size());

        // For RPIN6=10 this is 480 + 0.1440444 * 48000, about sample 7394, give or take the 48
        // samples of a millisecond.
        const auto expectedAt = impulseAt + c.seconds * rate;
        const auto oneMillisecond = rate / 1000.0;

        size_t loudest = 0;
        for (size_t i = 0; i < echo.size(); ++i)
        {
            const auto difference = std::abs (echo[i] - base[i]);

            if ((double) i < expectedAt - oneMillisecond)
            {
                // Exactly 0, not nearly: until the echo arrives both renders must agree bit for
                // bit, so the idle noise has to be the same in each run and must not depend on the
                // input.
                ASSERT_EQ (difference, 0.0f) << commandLine << ": the impulse shows at sample " << i;
            }

            // The first of equal peaks is kept. If no echo comes at all, loudest stays 0 and the
            // check after the loop fails.
            if (difference > std::abs (echo[loudest] - base[loudest]))
                loudest = i;
        }

        EXPECT_NEAR ((double) loudest, expectedAt, oneMillisecond) << commandLine;
    }
}

TEST_F (RenderTool, RendersAStateFileExactlyAsTheSameSettings)
{
    writeWav ("in.wav", { variedSignal (4800, 48000.0) });

    // The tail is part of the render and not of the state, so it is given again with each state
    // file below.
    const Arguments settings { "--set", "RPIN6=23.5",   "--set", "FEEDBACK=0.8", "--set",  "BRIGHTNESS=40",
                               "--set", "OVERSAMPLE=2", "--set", "C3=47",        "--tail", "0.2" };

    // One run that both renders and saves, so the state it writes can be held against the audio it
    // made.
    auto viaSet = settings;
    viaSet.insert (viaSet.begin(), { "in.wav", "set.wav" });
    viaSet.insert (viaSet.end(), { "--save-state", "rendered.state" });
    const auto expected = render (viaSet).channels;

    // The same settings saved without a render, and the blob a host would keep.
    auto saveOnly = settings;
    // The settings still carry --tail here, so the tool must accept it when there is nothing to
    // render.
    saveOnly.insert (saveOnly.end(), { "--save-state", "saved.state" });
    ASSERT_EQ (run (saveOnly).exitCode, 0);

    // The same five values set directly on a processor, as a check that does not go through the
    // tool's own parsing or saving.
    PT2399EffectDSMProcessor processor;
    for (const auto& [id, value] : { std::pair { ParameterIDs::rpin6, 23.5f },
                                     { ParameterIDs::feedback, 0.8f },
                                     { ParameterIDs::brightness, 40.0f },
                                     { ParameterIDs::oversample, 2.0f },
                                     { ParameterIDs::c3, 47.0f } })
        setParameter (processor, id, value);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    writeBytes ("host.state", blob);

    // Compared sample for sample with no tolerance: a parameter that is lost or rounded on its way
    // through a state and affects the sound fails the test.
    for (const auto* state : { "rendered.state", "saved.state", "host.state" })
        EXPECT_EQ (render ({ "in.wav", "state.wav", "--state", state, "--tail", "0.2" }).channels, expected) << state;
}

TEST_F (RenderTool, SetsEachAtSettingAtItsSampleAsAHostsAutomationDoes)
{
    // Both channels carry the same signal, 24000 samples or 0.5 s.
    writeWav ("in.wav", { variedSignal (24000, 48000.0), variedSignal (24000, 48000.0) });

    // In samples and in seconds, inside the 512-sample blocks and on their edges, two at once, and
    // Hold pressed and let go.
    const auto rendered = render ({ "in.wav", "at.wav", "--tail", "0", "--at", "1200smp", "FEEDBACK=0.8", "--at", "0.05", "HOLD=1", "--at",
                                    "0.05", "RPIN6=20", "--at", "8192smp", "WET_LEVEL=-6", "--at", "0.4", "HOLD=0" });

    // The reference: the processor driven directly, prepared with 512 samples like the blocks
    // named above.
    PT2399EffectDSMProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // Sample positions at 48000 Hz: 0.05 s is 2400 and 0.4 s is 19200. 8192 is 16 * 512, a block's
    // edge, while 1200, 2400 and 19200 fall inside blocks. The two changes at 2400 share an entry,
    // because a map would drop a second one with the same key.
    const std::map<int, ValuesByID> changes { { 1200, { { ParameterIDs::feedback, 0.8f } } },
                                              { 2400, { { ParameterIDs::hold, 1.0f }, { ParameterIDs::rpin6, 20.0f } } },
                                              { 8192, { { ParameterIDs::wetLevel, -6.0f } } },
                                              { 19200, { { ParameterIDs::hold, 0.0f } } } };
    // Blocks of 16 samples, so that a block starts at every change: 1200, 2400, 8192 and 19200 are
    // all multiples of 16. A time that is not would match no start and its change would be
    // skipped, so a new one must keep to this or the block size must change.
    const auto expected = runInBlocks (processor, { variedSignal (24000, 48000.0), variedSignal (24000, 48000.0) }, 16,
                                       [&] (int start)
                                       {
                                           if (const auto found = changes.find (start); found != changes.end())
                                               for (const auto& [id, value] : found->second)
                                                   setParameter (processor, id.toRawUTF8(), value);
                                       });

    EXPECT_EQ (rendered.channels, expected);

    // One past the render's end is not applied, and said so.
    const auto late = run ({ "in.wav", "late.wav", "--tail", "0", "--at", "2", "HOLD=1" });
    // A setting that comes too late is a warning and not an error, so the render still succeeds.
    EXPECT_EQ (late.exitCode, 0);
    EXPECT_NE (late.err.find ("warning: 1 --at setting falls after the end of the render (0.5 s) and was not applied"), std::string::npos)
        << late.err;
}

TEST_F (RenderTool, SavesUserPresetsAndFindsThemByNameAfterTheFactoryOnes)
{
    const EmptyPresetFolder presets;
    // The slash in the preset's name becomes an underscore in its file name, while the file itself
    // keeps the name as given. In this test the variable hides the fixture's function of the same
    // name.
    const auto file = presets.root.getChildFile ("Dub_Tape.kestrelpreset");

    auto result = run ({ "--preset", "pt2399", "--set", "FEEDBACK=0.9", "--save-preset", "Dub/Tape" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_EQ (result.out, "saved the preset \"Dub/Tape\" as " + file.getFullPathName() + "\n");
    EXPECT_EQ (UserPresetFile::read (file).preset->name, "Dub/Tape");

    // By its name in any letter case, or by its file: the settings it was saved from.
    ASSERT_EQ (run ({ "--preset", "pt2399", "--set", "FEEDBACK=0.9", "--save-state", "expected.state" }).exitCode, 0);
    // C3 is set before the preset is loaded and must be overwritten by it. That is why every
    // parameter is compared below: a preset that held just the changed values would leave C3 at
    // 30.
    ASSERT_EQ (run ({ "--set", "C3=30", "--preset", "DUB/tape", "--save-state", "by-name.state" }).exitCode, 0);
    ASSERT_EQ (run ({ "--preset-file", file.getFullPathName().toRawUTF8(), "--save-state", "by-file.state" }).exitCode, 0);
    for (const auto* state : { "by-name.state", "by-file.state" })
        for (const auto& row : parameterTable)
            EXPECT_EQ (savedValue (state, row.id), savedValue ("expected.state", row.id)) << state << " " << row.id;

    // The factory presets come first.
    presets.write ("kestrel.kestrelpreset", "KESTREL", { { ParameterIDs::feedback, 1.7f } });
    // The user preset of the same name has a feedback of 1.7, so the 0 read back shows that the
    // factory's was taken.
    ASSERT_EQ (run ({ "--preset", "kestrel", "--save-state", "factory.state" }).exitCode, 0);
    EXPECT_EQ (savedValue ("factory.state", ParameterIDs::feedback), 0.0f);

    // Saved again under its own name, it is replaced; another name that makes the same file name
    // leaves it alone.
    ASSERT_EQ (run ({ "--set", "FEEDBACK=0.5", "--save-preset", "Dub/Tape" }).exitCode, 0);
    EXPECT_EQ (UserPresetFile::read (file).preset->values.at (ParameterIDs::feedback), 0.5);
    // "Dub_Tape" leads to the same file as "Dub/Tape", but the name stored in that file differs,
    // so the save must fail and the 0.5 saved before must survive.
    result = run ({ "--set", "FEEDBACK=1.5", "--save-preset", "Dub_Tape" });
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_NE (result.err.find ("holds the preset \"Dub/Tape\""), std::string::npos) << result.err;
    EXPECT_EQ (UserPresetFile::read (file).preset->values.at (ParameterIDs::feedback), 0.5);
}

TEST_F (RenderTool, RefusesUserPresetsItCannotFindOrRead)
{
    const EmptyPresetFolder presets;
    // 17 is the length of the text without its terminating zero, so the file ends in the middle of
    // the opening tag.
    writeBytes ("broken.kestrelpreset", juce::MemoryBlock ("<PT2399DSM_PARAMS", 17));

    // A damaged preset in the presets' folder, found by its file's name, says why it cannot be used.
    presets.root.createDirectory();
    presets.root.getChildFile ("Damaged.kestrelpreset").replaceWithText ("<PT2399DSM_PARAMS");

    // A name that matches no preset is a mistake in the command line and gives 2; a preset file
    // that is damaged or missing gives 1.
    const struct
    {
        Arguments arguments;
        int exitCode;
        const char* message;
    } cases[] {
        { { "--preset", "Nobody", "--save-state", "out.state" }, 2, "no preset in " },
        { { "--preset", "Damaged", "--save-state", "out.state" },
          1,
          "Damaged.kestrelpreset is not a KESTREL preset: the file holds XML that is cut short" },
        { { "--preset-file", "broken.kestrelpreset", "--save-state", "out.state" },
          1,
          "is not a KESTREL preset: the file holds XML that is cut short" },
        { { "--preset-file", "missing.kestrelpreset", "--save-state", "out.state" }, 1, "is not a KESTREL preset" },
        { { "--save-preset", " " }, 2, "--save-preset needs a name" },
    };

    const auto before = contents();

    for (const auto& c : cases)
    {
        const auto result = run (c.arguments);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.message;
        EXPECT_NE (result.err.find (c.message), std::string::npos) << result.err;
        EXPECT_EQ (contents(), before) << c.message;
    }

    // Damaged.kestrelpreset alone: the refused --save-preset has added nothing to the presets'
    // folder.
    EXPECT_EQ (presets.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (RenderTool, RunsEachStereoChannelAsItsOwnMonoRender)
{
    // The right channel starts 777 samples further into the signal, so that swapped or mixed
    // channels cannot go unnoticed.
    const auto left = signalFrom (0, 6000, 44100.0);
    const auto right = signalFrom (777, 6000, 44100.0);

    writeWav ("stereo.wav", { left, right }, 44100.0);
    writeWav ("left.wav", { left }, 44100.0);
    writeWav ("right.wav", { right }, 44100.0);

    const Arguments settings { "--set", "FEEDBACK=1.2", "--set", "RPIN6=5", "--set", "BOOST_ACTIVATED=1", "--tail", "0.1" };
    // Puts the file names in front of a copy of the settings, where render looks for the output's
    // name. All three renders thus share the same options.
    const auto renderOf = [&] (const char* in, const char* out)
    {
        auto arguments = settings;
        arguments.insert (arguments.begin(), { in, out });
        return render (arguments).channels;
    };

    const auto stereo = renderOf ("stereo.wav", "stereo-out.wav");
    ASSERT_EQ (stereo.size(), 2u);
    // Without this, a tool that gave both outputs the same audio might be harder to tell from a
    // right one.
    EXPECT_NE (stereo[0], stereo[1]);
    // Exact equality: anything that leaks from one channel into the other, or any noise that
    // depends on the channel's number, would show here.
    EXPECT_EQ (stereo[0], renderOf ("left.wav", "left-out.wav")[0]);
    EXPECT_EQ (stereo[1], renderOf ("right.wav", "right-out.wav")[0]);
}

TEST_F (RenderTool, ReadsIntegerAndFloatInputAndWritesFloatAtTheInputsRateAndChannels)
{
    // Passthrough gives the input back as read, so the samples show that the format was read right.
    const struct
    {
        int bits;
        int numChannels;
        double rate;
        // Null leaves the option out, which tests the default tail: 2 s, or 44100 samples at 22050
        // Hz.
        const char* tail;
        double tailSeconds;
        // One step of the integer format, 1/32768 for 16 bits and 1/8388608 for 24, is the
        // rounding allowed for. Float input has none, so only the 1.0e-6 added below remains.
        float step;
    } cases[] {
        { 16, 1, 44100.0, "0.01", 0.01, 1.0f / 32768.0f },
        { 24, 2, 48000.0, "0", 0.0, 1.0f / 8388608.0f },
        { 32, 3, 22050.0, nullptr, 2.0, 0.0f },   // the third channel passes the processor unchanged
    };

    for (const auto& c : cases)
    {
        Channels input;
        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            // Each channel starts 300 samples after the one before, so channels in the wrong order
            // would fail the comparison. Limiting to 0.99 keeps the samples clear of full scale,
            // where an integer file would clip them.
            input.push_back (signalFrom (300 * channel, 1000, c.rate));

            for (auto& sample : input.back())
                sample = juce::jlimit (-0.99f, 0.99f, sample);
        }

        writeWav ("in.wav", input, c.rate, c.bits);

        Arguments arguments { "in.wav", "out.wav", "--set", "PASSTHROUGH=1", "--set", "OVERSAMPLE=0" };
        if (c.tail != nullptr)
            arguments.insert (arguments.end(), { "--tail", c.tail });

        const auto output = render (arguments);
        // Rounded, not cut off, because 0.01 has no exact binary form: the product with 44100 must
        // give 441 samples even if it comes out a little below.
        const auto tailLength = (size_t) std::llround (c.tailSeconds * c.rate);

        EXPECT_EQ (output.sampleRate, c.rate) << c.bits;
        EXPECT_EQ (output.bitsPerSample, 32u) << c.bits;
        EXPECT_TRUE (output.isFloat) << c.bits;
        ASSERT_EQ (output.channels.size(), (size_t) c.numChannels) << c.bits;

        for (size_t channel = 0; channel < output.channels.size(); ++channel)
        {
            const auto& samples = output.channels[channel];
            ASSERT_EQ (samples.size(), 1000 + tailLength) << c.bits;

            for (size_t i = 0; i < samples.size(); ++i)
            {
                // Passthrough has no echo, so after the 1000 input samples the tail must be
                // silent.
                const auto expected = i < 1000 ? input[channel][i] : 0.0f;
                ASSERT_NEAR (samples[i], expected, c.step + 1.0e-6f) << c.bits << " bits, channel " << channel << ", sample " << i;
            }
        }
    }
}

TEST_F (RenderTool, RendersACutShortFileForWhatItHoldsWithAWarning)
{
    // 64 bytes of 16-bit stereo are 16 frames, whatever the header claims.
    for (const auto declared : { 0xfffffff0u, 100u })
    {
        // Only the declared length changes, so both files hold the same 64 bytes. 0xfffffff0 also
        // takes the RIFF size to its cap; 100 is a small overstatement, of 25 frames where there
        // are 16.
        writeBytes ("cut.wav", RawWav { .declaredDataBytes = declared }.bytes());
        writeBytes ("whole.wav", RawWav {}.bytes());

        // Uses run, since render would fail on the warning that is expected here.
        const auto cut = run ({ "cut.wav", "cut-out.wav", "--set", "PASSTHROUGH=1", "--tail", "0.001" });
        ASSERT_EQ (cut.exitCode, 0) << cut.err;
        EXPECT_NE (cut.err.find ("kestrel-render: warning: "), std::string::npos) << cut.err;
        // The frames in the message are the declared bytes over 4 bytes a frame: 1073741820 for
        // the first length and 25 for the second.
        EXPECT_NE (cut.err.find ("cut.wav is cut short: its header declares " + std::to_string (declared / 4)
                                 + " sample frames but it holds 16; rendering those\n"),
                   std::string::npos)
            << cut.err;

        // Exactly what the same frames give in a sound file.
        const auto whole = render ({ "whole.wav", "whole-out.wav", "--set", "PASSTHROUGH=1", "--tail", "0.001" });
        EXPECT_EQ (readWav ("cut-out.wav").channels, whole.channels);
        // 16 frames of input and a tail of 0.001 * 48000 = 48.
        EXPECT_EQ (whole.channels[0].size(), 16u + 48u);
    }
}

TEST_F (RenderTool, SoundsTheSameWhateverTheBlockSize)
{
    writeWav ("in.wav", { variedSignal (3000, 48000.0) });

    // A still clock, and one that moves, whose control points fall inside blocks of most sizes.
    for (const auto* motion : { "MOD_DEPTH=0", "MOD_DEPTH=60" })
    {
        // Each call overwrites out.wav, which does no harm because the samples have been read into
        // memory by the time it returns.
        const auto renderWith = [&] (const char* blockSize)
        {
            return render ({ "in.wav", "out.wav", "--set", "FEEDBACK=0.9", "--set", "OVERSAMPLE=1", "--set", motion, "--tail", "0.05",
                             "--block-size", blockSize })
                .channels;
        };

        // 37 leaves a short last block; 8192 is longer than the whole render; 1 is a frame at a time.
        const auto expected = renderWith ("512");
        // The render has 3000 + 2400 = 5400 frames: 145 blocks of 37 and one of 35. The results
        // must be identical, so nothing in the processing may be updated once per block; it has to
        // follow the sample position.
        EXPECT_EQ (renderWith ("37"), expected) << motion;
        EXPECT_EQ (renderWith ("1"), expected) << motion;
        EXPECT_EQ (renderWith ("8192"), expected) << motion;
    }
}

TEST_F (RenderTool, ReplacesAnExistingOutputOnlyWhenTheRenderWorks)
{
    writeWav ("in.wav", { std::vector<float> (480, 0.5f) });
    // Text, not audio, so that an untouched file is easily told from a new render.
    ASSERT_TRUE (file ("out.wav").replaceWithText ("an earlier render"));

    // An unknown parameter must stop the run before the output is opened for writing, or the
    // earlier file would be lost.
    const auto failed = run ({ "in.wav", "out.wav", "--set", "NOPE=1" });
    EXPECT_EQ (failed.exitCode, 2);
    EXPECT_EQ (file ("out.wav").loadFileAsString(), "an earlier render");

    const auto worked = run ({ "in.wav", "out.wav", "--tail", "0.01" });
    EXPECT_EQ (worked.exitCode, 0) << worked.err;
    // 480 samples of input and 0.01 * 48000 = 480 of tail.
    EXPECT_EQ (readWav ("out.wav").channels[0].size(), 960u);
    // Just in.wav and out.wav: neither run may leave a temporary file behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (RenderTool, DrawsProgressOnlyForATerminalAndAlwaysSumsUp)
{
    writeWav ("in.wav", { std::vector<float> (4800) });

    for (const auto terminal : { true, false })
    {
        // 4800 + 2400 samples are 0.15 s, the length the summary must name, and make 15 blocks of
        // 480, so there is progress to draw before the end.
        const auto result = run ({ "in.wav", "out.wav", "--tail", "0.05", "--set", "OVERSAMPLE=0", "--block-size", "480" }, terminal);

        ASSERT_EQ (result.exitCode, 0) << result.err;
        EXPECT_TRUE (result.out.starts_with ("rendered 0.15 s of audio in ")) << result.out;
        EXPECT_NE (result.out.find ("x real time\n"), std::string::npos) << result.out;

        if (terminal)
        {
            // Each drawing starts with a carriage return, which overwrites the one before on the
            // same line. The line break comes after the full bar, so what follows starts on a line
            // of its own.
            EXPECT_TRUE (result.err.starts_with ("\r[#")) << result.err;
            EXPECT_TRUE (result.err.ends_with ("\r[########################################] 100%\n")) << result.err;
        }
        else
        {
            EXPECT_EQ (result.err, "");
        }
    }
}
