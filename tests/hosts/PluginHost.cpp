// A small plug-in host built on JUCE's own plug-in hosting, as a JUCE-based DAW would load KESTREL:
// it loads the VST3 or the LV2, renders a WAV file through it in blocks of 512 samples and sets
// parameters through the host's parameter objects, before the first block or between blocks; or it
// shows the plug-in's editor and clicks on it as a user would.
//
//   kestrel-plugin-host (VST3 BUNDLE | LV2 BUNDLE_FOLDER URI) IN.wav OUT.wav TAIL [AT:NAME=VALUE]...
//   kestrel-plugin-host editor (VST3 BUNDLE | LV2 BUNDLE_FOLDER URI) [X,Y]...
//
// Each change names the block it comes before (0 for the first one, "pre" for before the host
// prepares the plug-in), the parameter as the host shows it, and the host's normalised value. It
// prints the parameters it found and what it set, one line each, and the CPU time its thread spent
// in the plug-in's processBlock; it exits with 1 when loading or rendering fails and 2 on a wrong
// command line.
//
// With editor, it shows the editor at the top left corner of the screen (an X server without a
// window manager, such as Xvfb, puts it there), clicks at each point of the editor in turn with
// xdotool while audio runs, each until a parameter changes, and prints every parameter's value as
// the host sees it then, one "value NAME=VALUE" line each.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

#include <ctime>
#include <iostream>
#include <map>
#include <vector>

namespace
{
    constexpr int blockSize = 512;

    struct Failure : std::runtime_error
    {
        Failure (const juce::String& message, int code) : std::runtime_error (message.toStdString()), exitCode (code) {}
        int exitCode;
    };

    /** This thread's CPU time, which other processes on a shared machine do not lengthen. */
    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& identifier, double sampleRate)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, identifier);

        if (types.isEmpty())
            throw Failure (format.getName() + " finds no plug-in in " + identifier, 1);

        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

        if (instance == nullptr)
            throw Failure ("cannot load " + identifier + ": " + error, 1);

        return instance;
    }

    juce::File argumentFile (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** The plug-in the arguments name first, and the index of the argument after its names. */
    std::pair<std::unique_ptr<juce::AudioPluginInstance>, int> loadNamed (const juce::StringArray& args, double sampleRate)
    {
        if (args[0] == "LV2")
        {
            juce::LV2PluginFormat format;
            format.searchPathsForPlugins (juce::FileSearchPath (argumentFile (args[1]).getFullPathName()), true, false);
            return { load (format, args[2], sampleRate), 3 };
        }

        juce::VST3PluginFormat format;
        return { load (format, argumentFile (args[1]).getFullPathName(), sampleRate), 2 };
    }

    int runEditor (const juce::StringArray& args)
    {
        constexpr double sampleRate = 48000.0;
        constexpr int channels = 2;

        if ((args[0] != "VST3" && args[0] != "LV2") || args.size() < (args[0] == "LV2" ? 3 : 2))
            throw Failure ("usage: kestrel-plugin-host editor (VST3 BUNDLE | LV2 BUNDLE_FOLDER URI) [X,Y]...", 2);

        auto [plugin, first] = loadNamed (args, sampleRate);
        plugin->setPlayConfigDetails (channels, channels, sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

        if (editor == nullptr)
            throw Failure ("the plug-in has no editor", 1);

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);

        // Blocks of silence go on meanwhile, as in a host whose transport stands: an LV2 reports
        // its values to the host with its blocks.
        juce::AudioBuffer<float> silence (channels, blockSize);
        juce::MidiBuffer midi;
        const auto runFor = [&] (int milliseconds)
        {
            for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
                 juce::Time::getMillisecondCounter() < end;)
            {
                silence.clear();
                plugin->processBlock (silence, midi);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }
        };

        const auto values = [&plugin]
        {
            std::vector<float> all;
            for (auto* parameter : plugin->getParameters())
                all.push_back (parameter->getValue());
            return all;
        };

        for (const auto& point : juce::StringArray (args.begin() + first, args.size() - first))
        {
            const auto x = point.upToFirstOccurrenceOf (",", false, false), y = point.fromFirstOccurrenceOf (",", false, false);

            if (! x.containsOnly ("0123456789") || ! y.containsOnly ("0123456789") || x.isEmpty() || y.isEmpty())
                throw Failure ("not a point of the editor: " + point, 2);

            // The editor may not be on the screen yet, or not take clicks: a click that changes
            // nothing within two seconds is made again.
            const auto before = values();
            const auto screen = editor->localPointToGlobal (juce::Point<int> (x.getIntValue(), y.getIntValue()));
            auto changed = false;

            for (int attempt = 0; attempt < 5 && ! changed; ++attempt)
            {
                juce::ChildProcess xdotool;

                if (! xdotool.start (
                        juce::StringArray { "xdotool", "mousemove", juce::String (screen.x), juce::String (screen.y), "click", "1" }, 0))
                    throw Failure ("cannot run xdotool", 1);

                while (xdotool.isRunning())
                    runFor (10);

                for (int waited = 0; waited < 2000 && ! changed; waited += 50)
                {
                    runFor (50);
                    changed = values() != before;
                }
            }

            if (! changed)
                throw Failure ("clicks at " + point + " of the editor change no parameter", 1);

            std::cout << "clicked at " << point << "\n";
        }

        runFor (500);

        for (auto* parameter : plugin->getParameters())
            std::cout << "value " << parameter->getName (100) << "=" << juce::String::formatted ("%.9g", parameter->getValue()) << "\n";

        editor.reset();
        plugin->releaseResources();
        return 0;
    }

    int run (const juce::StringArray& args)
    {
        if (args[0] == "editor")
            return runEditor (juce::StringArray (args.begin() + 1, args.size() - 1));

        const auto isLv2 = args[0] == "LV2";

        if ((args[0] != "VST3" && ! isLv2) || args.size() < (isLv2 ? 6 : 5))
            throw Failure ("usage: kestrel-plugin-host (VST3 BUNDLE | LV2 BUNDLE_FOLDER URI) IN.wav OUT.wav TAIL [AT:NAME=VALUE]...", 2);

        const auto first = isLv2 ? 3 : 2;
        const auto tail = args[first + 2].getIntValue();

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (argumentFile (args[first])));

        if (reader == nullptr)
            throw Failure ("cannot read " + args[first], 1);

        const auto sampleRate = reader->sampleRate;
        const auto channels = (int) reader->numChannels;
        juce::AudioBuffer<float> audio (channels, (int) reader->lengthInSamples + tail);
        audio.clear();
        reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);

        auto plugin = loadNamed (args, sampleRate).first;

        std::map<juce::String, juce::AudioProcessorParameter*> byName;

        for (auto* parameter : plugin->getParameters())
        {
            byName[parameter->getName (100)] = parameter;
            std::cout << "parameter " << parameter->getName (100) << "\n";
        }

        std::multimap<int, std::pair<juce::AudioProcessorParameter*, float>> changes;

        for (const auto& change : juce::StringArray (args.begin() + first + 3, args.size() - first - 3))
        {
            const auto block = change.upToFirstOccurrenceOf (":", false, false).replace ("pre", "-1");
            const auto name = change.fromFirstOccurrenceOf (":", false, false).upToLastOccurrenceOf ("=", false, false);
            const auto value = change.fromLastOccurrenceOf ("=", false, false);
            const auto found = byName.find (name);

            if (! block.containsOnly ("-0123456789") || block.isEmpty() || found == byName.end() || value.isEmpty())
                throw Failure ("not a change the plug-in can take: " + change, 2);

            changes.emplace (block.getIntValue(), std::make_pair (found->second, value.getFloatValue()));
        }

        const auto setParameters = [&] (int block)
        {
            const auto [from, to] = changes.equal_range (block);

            for (auto it = from; it != to; ++it)
            {
                it->second.first->setValueNotifyingHost (it->second.second);
                std::cout << (block < 0 ? juce::String ("before preparing") : "block " + juce::String (block)) << ": "
                          << it->second.first->getName (100) << " set to " << juce::String (it->second.second, 6) << " ("
                          << it->second.first->getCurrentValueAsText() << ")\n";
            }
        };

        setParameters (-1);
        plugin->setPlayConfigDetails (channels, channels, sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);

        juce::MidiBuffer midi;
        int block = 0;
        double processing = 0.0;   // seconds in the plug-in's processBlock, the same way for every format

        for (int start = 0; start < audio.getNumSamples(); start += blockSize, ++block)
        {
            setParameters (block);

            // Hosts deliver some messages on the message thread; give them their chance.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            const auto length = std::min (blockSize, audio.getNumSamples() - start);
            juce::AudioBuffer<float> part (audio.getArrayOfWritePointers(), channels, start, length);
            const auto before = threadCpuSeconds();
            plugin->processBlock (part, midi);
            processing += threadCpuSeconds() - before;
        }

        plugin->releaseResources();
        std::cout << "processing: " << block << " blocks in " << juce::String (processing * 1000.0, 1) << " ms of the thread's CPU time, "
                  << juce::String (processing * 1.0e6 / block, 1) << " us a block\n";

        const auto outFile = argumentFile (args[first + 1]);
        outFile.deleteFile();
        auto stream = outFile.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            stream == nullptr ? nullptr
                              : juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 32, {}, 0));

        if (writer == nullptr)
            throw Failure ("cannot write " + args[first + 1], 1);

        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return 0;
    }
}

int main (int argc, char* argv[])
{
    // What JUCE does only for applications of its own, and a JUCE-based host, being one, gets:
    // Xlib ready for threads (a plug-in's editor draws from threads of its own), and X errors
    // ignored instead of ending the program, such as those for the window manager's properties
    // that a bare X server does not have.
    XInitThreads();
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        return run (args);
    }
    catch (const Failure& f)
    {
        std::cerr << "kestrel-plugin-host: " << f.what() << "\n";
        return f.exitCode;
    }
}
