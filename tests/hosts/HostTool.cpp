// The host tests' helper: it turns parameter settings into what each host takes, joins and compares
// audio files, follows an automated wet level through a rendering, writes the standalone
// application's settings file and measures an echo's delay in a recording.
//
//   kestrel-host-tool host-values (vst3|lv2|juce-lv2) ID=VALUE...
//   kestrel-host-tool check-host-values (vst3|juce-lv2) STATE HOST_OUTPUT
//   kestrel-host-tool signal OUT.wav SECONDS
//   kestrel-host-tool join OUT.wav LEFT.wav RIGHT.wav
//   kestrel-host-tool compare EXPECTED.wav ACTUAL.wav
//   kestrel-host-tool wet-ramp DRY.wav FULL.wav ACTUAL.wav (normalised|decibels) START END FROM TO CHUNK
//   kestrel-host-tool state-values STATE.ttl ID=VALUE...
//   kestrel-host-tool standalone-settings STATE OUT.settings
//   kestrel-host-tool echo-delay RECORDING.wav RPIN6
//   kestrel-host-tool echo-times RECORDING.wav MAX_MS
//
// Each command prints what it found on one line a figure, and exits with 1 when the check fails
// and 2 when the command line is wrong.

#include "WavFiles.h"
#include "engine/PT2399Model.h"
#include "processor/PluginProcessor.h"
#include "text/NumberText.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

namespace
{
    struct Failure : std::runtime_error
    {
        Failure (const juce::String& message, int code) : std::runtime_error (message.toStdString()), exitCode (code) {}
        int exitCode;
    };

    Failure usage (const juce::String& message)
    {
        return { message, 2 };
    }
    Failure failed (const juce::String& message)
    {
        return { message, 1 };
    }

    //==============================================================================
    struct Audio
    {
        double sampleRate = 0.0;
        juce::AudioBuffer<float> samples;
    };

    Audio readWav (const juce::String& path)
    {
        // A file that cannot be read throws; main reports it and fails.
        const auto reader = Renderer::openWavReader (juce::File::getCurrentWorkingDirectory().getChildFile (path), std::cerr);
        Audio audio;
        audio.sampleRate = reader->sampleRate;
        audio.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio.samples, 0, (int) reader->lengthInSamples, 0, true, true);
        return audio;
    }

    void writeWav (const juce::String& path, const Audio& audio)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        file.deleteFile();
        auto writer = Renderer::createFloatWavWriter (file.createOutputStream(), audio.sampleRate, audio.samples.getNumChannels());

        if (! writer->writeFromAudioSampleBuffer (audio.samples, 0, audio.samples.getNumSamples()))
            throw failed ("cannot write " + path);
    }

    juce::int64 parseCount (const juce::String& text)
    {
        if (! text.containsOnly ("0123456789"))
            throw usage ("not a sample count: " + text);

        return text.getLargeIntValue();
    }

    double parseNumber (const juce::String& text)
    {
        if (const auto number = NumberText::finiteNumberFrom (text))
            return *number;

        throw usage ("not a number: " + text);
    }

    /** A setting "ID=VALUE" in the parameter's own units; no parameter when the text names none. */
    struct Setting
    {
        juce::RangedAudioParameter* parameter = nullptr;
        float value = 0.0f;
    };

    Setting parseSetting (PT2399EffectDSMProcessor& processor, const juce::String& text)
    {
        if (! text.contains ("="))
            return {};

        auto* parameter = processor.parameters.getParameter (text.upToFirstOccurrenceOf ("=", false, false));

        if (parameter == nullptr)
            return {};

        return { parameter, (float) parseNumber (text.fromFirstOccurrenceOf ("=", false, false)) };
    }

    //==============================================================================
    /** The value a host shows for a parameter's value in its own units: a VST3 host works with the
        plug-in's normalised positions and an LV2 host with the values themselves; JUCE's LV2
        hosting spreads the LV2 values evenly over 0 to 1 ("juce-lv2"). */
    float hostValueOf (const juce::String& kind, const juce::RangedAudioParameter& parameter, float value)
    {
        const auto& range = parameter.getNormalisableRange();
        return kind == "vst3" ? parameter.convertTo0to1 (value) : kind == "lv2" ? value : (value - range.start) / (range.end - range.start);
    }

    /** The names and values a host shows for settings given in the parameters' own units. */
    int hostValues (const juce::StringArray& args)
    {
        if (args.size() < 1 || ! juce::StringArray { "vst3", "lv2", "juce-lv2" }.contains (args[0]))
            throw usage ("host-values needs vst3, lv2 or juce-lv2, then ID=VALUE settings");

        PT2399EffectDSMProcessor processor;

        for (const auto& setting : juce::StringArray (args.begin() + 1, args.size() - 1))
        {
            const auto [parameter, value] = parseSetting (processor, setting);

            if (parameter == nullptr)
                throw usage ("no such setting: " + setting);

            // Nine significant digits carry a float exactly through text.
            std::cout << parameter->getName (64) << "=" << juce::String::formatted ("%.9g", hostValueOf (args[0], *parameter, value))
                      << "\n";
        }

        return 0;
    }

    /** Checks the values kestrel-plugin-host printed ("value NAME=VALUE" lines) against a state
        file: every parameter of the state, as a VST3 or JUCE's LV2 hosting shows it. */
    int checkHostValues (const juce::StringArray& args)
    {
        if (args.size() != 3 || (args[0] != "vst3" && args[0] != "juce-lv2"))
            throw usage ("check-host-values needs vst3 or juce-lv2, STATE and the host's output");

        juce::MemoryBlock state;
        const auto folder = juce::File::getCurrentWorkingDirectory();

        if (! folder.getChildFile (args[1]).loadFileAsData (state)
            || PT2399EffectDSMProcessor::readState (state.getData(), state.getSize()).xml == nullptr)
            throw failed (args[1] + " holds no KESTREL state");

        PT2399EffectDSMProcessor processor;
        processor.setStateInformation (state.getData(), (int) state.getSize());

        juce::StringPairArray shown;
        for (const auto& line : juce::StringArray::fromLines (folder.getChildFile (args[2]).loadFileAsString()))
            if (line.startsWith ("value "))
                shown.set (line.fromFirstOccurrenceOf ("value ", false, false).upToLastOccurrenceOf ("=", false, false),
                           line.fromLastOccurrenceOf ("=", false, false));

        int mismatches = 0;

        for (const auto& row : parameterTable)
        {
            const auto* parameter = processor.parameters.getParameter (row.id);
            const auto name = parameter->getName (100);
            const auto expected = hostValueOf (args[0], *parameter, processor.parameters.getRawParameterValue (row.id)->load());
            const auto found = shown.containsKey (name);
            const auto same = found && std::abs (shown[name].getFloatValue() - expected) <= 1.0e-6f;
            mismatches += same ? 0 : 1;

            std::cout << name << " " << (found ? shown[name] : juce::String ("missing"))
                      << (same ? "" : ", expected " + juce::String::formatted ("%.9g", expected)) << "\n";
        }

        return mismatches == 0 ? 0 : 1;
    }

    /** The host tests' stereo test signal, as the Ardour test's generator makes it: a quiet low
        tone under short sine bursts, 440 Hz on the left and 660 Hz on the right. */
    int signal (const juce::StringArray& args)
    {
        if (args.size() != 2)
            throw usage ("signal needs OUT.wav and the length in seconds");

        constexpr double rate = 48000.0;
        Audio audio { rate, juce::AudioBuffer<float> (2, (int) (parseNumber (args[1]) * rate)) };
        const auto period = (int) (rate / 4), length = (int) (rate / 20);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto frequency = channel == 0 ? 440.0 : 660.0;
            const auto offset = channel == 0 ? 0 : period / 2;

            for (int t = 0; t < audio.samples.getNumSamples(); ++t)
            {
                auto value = 0.05 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t / rate);
                const auto k = ((t - offset) % period + period) % period;

                if (k < length)
                    value += 0.5 * (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * k / length))
                        * std::sin (juce::MathConstants<double>::twoPi * frequency * k / rate);

                audio.samples.setSample (channel, t, (float) value);
            }
        }

        writeWav (args[0], audio);
        return 0;
    }

    int join (const juce::StringArray& args)
    {
        if (args.size() < 3)
            throw usage ("join needs OUT.wav and one mono file a channel");

        Audio joined;

        for (int i = 1; i < args.size(); ++i)
        {
            const auto part = readWav (args[i]);

            if (i == 1)
            {
                joined.sampleRate = part.sampleRate;
                joined.samples.setSize (args.size() - 1, part.samples.getNumSamples());
            }

            if (part.samples.getNumChannels() != 1 || part.samples.getNumSamples() != joined.samples.getNumSamples()
                || ! juce::exactlyEqual (part.sampleRate, joined.sampleRate))
                throw failed (args[i] + " is not a mono file of the first one's length and rate");

            joined.samples.copyFrom (i - 1, 0, part.samples, 0, 0, part.samples.getNumSamples());
        }

        writeWav (args[0], joined);
        return 0;
    }

    //==============================================================================
    struct Difference
    {
        juce::int64 compared = 0;
        float largest = 0.0f;
        int first = -1, firstChannel = -1;
    };

    Difference difference (const Audio& a, const Audio& b, int start, int end)
    {
        Difference d;

        for (int channel = 0; channel < a.samples.getNumChannels(); ++channel)
        {
            for (int i = start; i < end; ++i)
            {
                const auto diff = std::abs (a.samples.getSample (channel, i) - b.samples.getSample (channel, i));
                d.largest = std::max (d.largest, diff);

                if (diff > 0.0f && (d.first < 0 || i < d.first))
                {
                    d.first = i;
                    d.firstChannel = channel;
                }
            }

            d.compared += std::max (0, end - start);
        }

        return d;
    }

    void requireSameShape (const Audio& a, const Audio& b, const juce::String& what)
    {
        if (a.samples.getNumChannels() != b.samples.getNumChannels() || a.samples.getNumSamples() != b.samples.getNumSamples()
            || ! juce::exactlyEqual (a.sampleRate, b.sampleRate))
            throw failed (what + ": " + juce::String (a.samples.getNumChannels()) + " channels of "
                          + juce::String (a.samples.getNumSamples()) + " samples at " + juce::String (a.sampleRate) + " Hz against "
                          + juce::String (b.samples.getNumChannels()) + " of " + juce::String (b.samples.getNumSamples()) + " at "
                          + juce::String (b.sampleRate));
    }

    juce::String describe (const Difference& d)
    {
        return "samples compared " + juce::String (d.compared) + ", largest difference " + juce::String::formatted ("%.9g", d.largest)
            + (d.first >= 0 ? ", first at sample " + juce::String (d.first) + " channel " + juce::String (d.firstChannel) : juce::String());
    }

    int compare (const juce::StringArray& args)
    {
        if (args.size() != 2)
            throw usage ("compare needs EXPECTED.wav and ACTUAL.wav");

        const auto expected = readWav (args[0]);
        const auto actual = readWav (args[1]);
        requireSameShape (expected, actual, "the files differ in shape");

        const auto d = difference (expected, actual, 0, expected.samples.getNumSamples());
        std::cout << describe (d) << "\n";
        return juce::exactlyEqual (d.largest, 0.0f) ? 0 : 1;
    }

    //==============================================================================
    /** Follows an automated wet level through a rendering, against DRY (the same settings with the
        wet level off) and FULL (the wet level at the ramp's end value). The dry path has no memory,
        so before the ramp the rendering must equal DRY sample for sample whatever the host ran
        before. It must equal FULL too once the ramp has ended and the gain
        smoothing has settled, and the wet part's gain, measured block by block against FULL, must
        lie between the automation's values a smoothing time plus CHUNK samples earlier and CHUNK
        samples later (hosts apply automation once a processing chunk). */
    int wetRamp (const juce::StringArray& args)
    {
        if (args.size() != 9 || (args[3] != "normalised" && args[3] != "decibels"))
            throw usage ("wet-ramp needs DRY.wav FULL.wav ACTUAL.wav, normalised or decibels, START END FROM TO CHUNK");

        const auto dry = readWav (args[0]);
        const auto full = readWav (args[1]);
        const auto actual = readWav (args[2]);
        requireSameShape (dry, actual, "the dry rendering and the host's differ in shape");
        requireSameShape (full, actual, "the full rendering and the host's differ in shape");

        const auto normalised = args[3] == "normalised";
        const auto start = (int) parseCount (args[4]);
        const auto end = (int) parseCount (args[5]);
        const auto from = parseNumber (args[6]);
        const auto to = parseNumber (args[7]);
        const auto chunk = (int) parseCount (args[8]);
        const auto length = actual.samples.getNumSamples();

        if (! (start < end && end < length))
            throw usage ("the ramp must start before it ends, inside the file");

        const auto gainAt = [&] (double sample)
        {
            const auto p = juce::jlimit (0.0, 1.0, (sample - start) / (double) (end - start));
            const auto value = (float) (from + (to - from) * p);
            // A level the host sends in dB lands on the parameter's travel first, where everything
            // up to -12 dB is the off position.
            const auto position = normalised ? value : ParameterCurves::normalisedFromLevel (value);
            return (double) ParameterCurves::gainForLevel (ParameterCurves::levelFromNormalised (position));
        };

        const auto finalGain = gainAt (end);

        if (! juce::exactlyEqual (gainAt (0), 0.0) || finalGain <= 0.0)
            throw usage ("the ramp must rise from the off position to an audible level");

        // The processor's gains ramp over 0.2 s towards each new target.
        const auto block = 512;
        const auto lag = (int) std::ceil (0.2 * actual.sampleRate) + block;
        const auto settled = std::min (length, end + lag + chunk);

        const auto before = difference (dry, actual, 0, start);
        std::cout << "before the ramp: " << describe (before) << "\n";
        auto ok = juce::exactlyEqual (before.largest, 0.0f);

        const auto after = difference (full, actual, settled, length);
        std::cout << "after it settles: " << describe (after) << "\n";
        ok = ok && after.compared > 0 && juce::exactlyEqual (after.largest, 0.0f);

        int blocksChecked = 0;
        double worst = 0.0;

        for (int b = start; b + block <= settled; b += block)
        {
            double product = 0.0, energy = 0.0;

            for (int channel = 0; channel < actual.samples.getNumChannels(); ++channel)
            {
                for (int i = b; i < b + block; ++i)
                {
                    const auto wet = (double) full.samples.getSample (channel, i) - dry.samples.getSample (channel, i);
                    const auto measured = (double) actual.samples.getSample (channel, i) - dry.samples.getSample (channel, i);
                    product += wet * measured;
                    energy += wet * wet;
                }
            }

            // Blocks where the echo is all but silent say nothing about its gain.
            if (energy < 1.0e-6)
                continue;

            const auto gain = product / energy * finalGain;
            const auto low = gainAt (b - lag - chunk), high = gainAt (b + block + chunk);
            const auto miss = std::max (low - gain, gain - high);
            worst = std::max (worst, miss);
            ++blocksChecked;

            if (miss > 1.0e-3 * finalGain && ok)
            {
                std::cout << "the block at sample " << b << " has the wet gain " << juce::String (gain, 5) << ", outside "
                          << juce::String (low, 5) << " to " << juce::String (high, 5) << "\n";
                ok = false;
            }
        }

        std::cout << "ramp blocks checked " << blocksChecked << ", largest miss " << juce::String (std::max (worst, 0.0), 6) << "\n";
        return ok && blocksChecked > 0 ? 0 : 1;
    }

    //==============================================================================
    /** Checks the parameter values in a plug-in state that an LV2 host saved in a Turtle file (the
        plug-in keeps the processor's whole state as one chunk, which Turtle holds in Base64)
        against settings in the parameters' own units, as the processor would store them. */
    int stateValues (const juce::StringArray& args)
    {
        if (args.size() < 2)
            throw usage ("state-values needs STATE.ttl and ID=VALUE settings");

        const auto text = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]).loadFileAsString();
        // A long literal comes in triple quotes.
        const auto literal = text.fromFirstOccurrenceOf ("#state>", false, false)
                                 .trimStart()
                                 .trimCharactersAtStart ("\"")
                                 .upToFirstOccurrenceOf ("\"", false, false)
                                 .removeCharacters (" \t\r\n");
        juce::MemoryOutputStream blob;

        if (literal.isEmpty() || ! juce::Base64::convertFromBase64 (blob, literal))
            throw failed (args[0] + " holds no KESTREL state");

        const auto xml = PT2399EffectDSMProcessor::readState (blob.getData(), blob.getDataSize()).xml;

        if (xml == nullptr)
            throw failed (args[0] + " holds no KESTREL state");

        PT2399EffectDSMProcessor processor;
        int mismatches = 0;

        for (const auto& setting : juce::StringArray (args.begin() + 1, args.size() - 1))
        {
            const auto [parameter, settingValue] = parseSetting (processor, setting);

            if (parameter == nullptr)
                throw usage ("no such setting: " + setting);

            parameter->setValueNotifyingHost (parameter->convertTo0to1 (settingValue));
            const auto id = parameter->getParameterID();
            const auto expected = processor.parameters.getRawParameterValue (id)->load();

            auto* stored = xml->getChildByAttribute ("id", id);
            const auto value = stored != nullptr ? (float) stored->getDoubleAttribute ("value") : std::nanf ("");
            const auto same = juce::exactlyEqual (value, expected);
            mismatches += same ? 0 : 1;

            std::cout << id << " " << (stored != nullptr ? juce::String (value, 6) : juce::String ("missing"))
                      << (same ? "" : ", expected " + juce::String (expected, 6)) << "\n";
        }

        return mismatches == 0 ? 0 : 1;
    }

    //==============================================================================
    /** The settings file the standalone application reads at start-up: JACK with the dummy
        server's "system" ports, the input not muted, and the given plug-in state. */
    int standaloneSettings (const juce::StringArray& args)
    {
        if (args.size() != 2)
            throw usage ("standalone-settings needs STATE and OUT.settings");

        juce::MemoryBlock state;

        if (! juce::File::getCurrentWorkingDirectory().getChildFile (args[0]).loadFileAsData (state) || state.isEmpty())
            throw failed ("cannot read the state file " + args[0]);

        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "JACK");
        setup.setAttribute ("audioOutputDeviceName", "system");
        setup.setAttribute ("audioInputDeviceName", "system");
        setup.setAttribute ("audioDeviceInChans", "11");
        setup.setAttribute ("audioDeviceOutChans", "11");

        juce::PropertiesFile::Options options;
        juce::PropertiesFile settings (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]), options);
        settings.setValue ("audioSetup", &setup);
        settings.setValue ("shouldMuteInput", false);
        settings.setValue ("filterState", state.toBase64Encoding());

        if (! settings.save())
            throw failed ("cannot write " + args[1]);

        return 0;
    }

    /** A click in a recording's first channel and how long after it its echo in the second comes,
        in samples. */
    struct Echo
    {
        int click, lag;
    };

    /** Each click of a recording's first channel with room for its echo within maxLag samples, and
        that echo's lag: the peak of the cross-correlation of the two channels' envelopes in the
        stretch that follows the click. Clicks start where the signal first rises above a tenth of
        its peak after a tenth of a second's quiet. */
    std::vector<Echo> echoesIn (const juce::String& path, const Audio& recording, int maxLag)
    {
        if (recording.samples.getNumChannels() < 2)
            throw failed (path + " needs the signal and the echo in its first two channels");

        const auto rate = recording.sampleRate;
        const auto length = recording.samples.getNumSamples();
        const auto* signal = recording.samples.getReadPointer (0);
        const auto* echo = recording.samples.getReadPointer (1);
        const auto peak = recording.samples.getMagnitude (0, 0, length);
        const auto window = (int) (rate / 20);

        std::vector<Echo> echoes;

        for (int i = 0, quietSince = 0; i < length; ++i)
        {
            if (std::abs (signal[i]) <= 0.1f * peak)
                continue;

            if (i - quietSince > rate / 10 && i + maxLag + window < length)
                echoes.push_back ({ i, 0 });

            quietSince = i;
        }

        if (peak < 0.01f || echoes.empty())
            throw failed (path + " holds no clicks with room for their echoes");

        for (auto& [click, lag] : echoes)
        {
            double bestScore = -1.0;

            for (int candidate = 0; candidate < maxLag; ++candidate)
            {
                double score = 0.0;

                for (int i = click; i < click + window; ++i)
                    score += std::abs ((double) signal[i]) * std::abs ((double) echo[i + candidate]);

                if (score > bestScore)
                {
                    bestScore = score;
                    lag = candidate;
                }
            }
        }

        return echoes;
    }

    /** The delay between the clicks in a recording's first channel and their echoes in the second,
        against the delay RPIN6 sets. The median counts: on a loaded machine JACK may let a client
        slip a cycle now and then. */
    int echoDelay (const juce::StringArray& args)
    {
        if (args.size() != 2)
            throw usage ("echo-delay needs RECORDING.wav and the RPIN6 value");

        const auto recording = readWav (args[0]);
        const auto rate = recording.sampleRate;
        // The chip's line is a little shorter than the delay its datasheet gives for the resistance.
        const auto expected = PT2399DSMChannel::lineDelaySecondsFor ((float) parseNumber (args[1])) * rate;
        const auto echoes = echoesIn (args[0], recording, (int) (expected * 2.0));

        std::vector<int> lags;
        for (const auto& e : echoes)
            lags.push_back (e.lag);

        auto sorted = lags;
        std::sort (sorted.begin(), sorted.end());
        const auto median = sorted[sorted.size() / 2];
        const auto milliseconds = 1000.0 / rate;

        std::cout << "echo after " << juce::String (median * milliseconds, 2) << " ms (median of " << (int) lags.size() << " clicks:";

        for (const auto lag : lags)
            std::cout << " " << juce::String (lag * milliseconds, 2);

        std::cout << "); the setting gives " << juce::String (expected * milliseconds, 2) << " ms\n";

        // The filters around the bit delay line smear the echo by well under a millisecond.
        return std::abs (median - expected) <= rate / 1000.0 ? 0 : 1;
    }

    /** Each click of a recording's first channel and the delay of its echo in the second, a line
        each: "ECHO CLICK_SECONDS DELAY_MS", for echoes up to MAX_MS. */
    int echoTimes (const juce::StringArray& args)
    {
        if (args.size() != 2)
            throw usage ("echo-times needs RECORDING.wav and the longest delay to look for, in ms");

        const auto recording = readWav (args[0]);
        const auto rate = recording.sampleRate;

        for (const auto& [click, lag] : echoesIn (args[0], recording, (int) (parseNumber (args[1]) * 0.001 * rate)))
            std::cout << "ECHO " << juce::String (click / rate, 3) << " " << juce::String (lag * 1000.0 / rate, 2) << "\n";

        return 0;
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 2; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const juce::String command = argc > 1 ? argv[1] : "";

    try
    {
        const std::pair<const char*, int (*) (const juce::StringArray&)> commands[] {
            { "host-values", hostValues },
            { "check-host-values", checkHostValues },
            { "signal", signal },
            { "join", join },
            { "compare", compare },
            { "wet-ramp", wetRamp },
            { "state-values", stateValues },
            { "standalone-settings", standaloneSettings },
            { "echo-delay", echoDelay },
            { "echo-times", echoTimes },
        };

        juce::StringArray names;

        for (const auto& [name, run] : commands)
        {
            if (command == name)
                return run (args);

            names.add (name);
        }

        throw usage ("commands: " + names.joinIntoString (", "));
    }
    catch (const Failure& f)
    {
        std::cerr << "kestrel-host-tool " << command << ": " << f.what() << "\n";
        return f.exitCode;
    }
    catch (const std::exception& e)
    {
        std::cerr << "kestrel-host-tool " << command << ": " << e.what() << "\n";
        return 1;
    }
}
