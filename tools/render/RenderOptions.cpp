/*
 * Turns the command line into RenderOptions, or throws a usage error that names the mistake.
 * parseArguments() first checks the text's encoding, then looks for a help request, then walks the
 * arguments once, handing each option's value to a small parser that checks its form and limits.
 * The number of files and clashes between them are judged last, when the whole line is known.
 * Preset and state files are not loaded here, only named, so problems with their contents come up
 * later, when the settings are applied.
 */
#include "RenderOptions.h"
#include "text/NumberText.h"

#include "presets/FactoryPresets.h"
#include "processor/Parameters.h"
#include "tempo/TempoSource.h"
#include "presets/UserPresetFolder.h"
#include "platform/Utf8Text.h"
#include "RenderError.h"
#include "WavFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace Renderer
{
    namespace
    {
        // Relative paths start at the working directory, and absolute ones stay as they are. An
        // empty one is refused because it would otherwise stand for the working directory itself.
        juce::File toFile (const juce::String& path)
        {
            if (path.isEmpty())
                throw usageError ("a file name is empty");

            return juce::File::getCurrentWorkingDirectory().getChildFile (path);
        }

        // Finds the parameter in any letter case but returns the table's spelling of its ID, which
        // later lookups in the processor depend on. The option's name is passed in for the
        // messages alone, as --set and --at share this parser.
        ParameterSetting parseParameterSetting (const juce::String& option, const juce::String& text)
        {
            if (! text.containsChar ('='))
                throw usageError (option + " needs ID=VALUE, not '" + text + "'");

            // Only the first "=" divides the text, and spaces around the name are dropped.
            const auto name = text.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto valueText = text.fromFirstOccurrenceOf ("=", false, false);
            const auto row = std::find_if (parameterTable.begin(), parameterTable.end(),
                                           [&name] (const ParameterRow& s) { return name.equalsIgnoreCase (s.id); });

            if (row == parameterTable.end())
            {
                juce::StringArray ids;
                for (const auto& s : parameterTable)
                    ids.add (s.id);

                throw usageError ("unknown parameter '" + name + "'; the parameters are " + ids.joinIntoString (", "));
            }

            // A choice takes its item's text as well as its index.
            if (row->kind == ParameterKind::choice)
                if (const auto index = row->choices().indexOf (valueText.trim(), true); index >= 0)
                    return { row->id, (double) index };

            // A choice gets here only when no item's text matched, so text wins over index: an
            // item called "2" at index 0 is what "2" selects. The number is not held against the
            // parameter's range here; applyParameter() does that, with a warning.
            const auto value = NumberText::finiteNumberFrom (valueText);

            if (! value)
                throw usageError (
                    option + " " + text + ": '" + valueText + "' is not a number"
                    + (row->kind == ParameterKind::choice ? " nor one of " + row->choices().joinIntoString (", ") : juce::String()));

            return { row->id, *value };
        }

        /** --at TIME ID=VALUE: TIME in seconds, or in whole samples with the suffix "smp". */
        TimedSetting parseTimedSetting (const juce::String& time, const juce::String& setting)
        {
            const auto inSamples = time.trim().endsWithIgnoreCase ("smp");
            const auto number = NumberText::finiteNumberFrom (inSamples ? time.trim().dropLastCharacters (3) : time);
            // The input's sample rate is unknown until the file is opened, so a time in samples is
            // checked against the limit at the highest rate.
            const auto limit = inSamples ? maxAtSeconds * maxSampleRate : maxAtSeconds;

            // The floor test refuses part samples: for "1.5smp" the floor is 1, less than 1.5.
            // "1.5" alone is fine, as seconds.
            if (! number || *number < 0.0 || *number > limit || (inSamples && std::floor (*number) < *number))
                throw usageError ("--at needs a time in seconds from 0 to " + juce::String (maxAtSeconds)
                                  + ", or in whole samples with the suffix smp (48000smp), not '" + time + "'");

            // The unit travels with the number, because the conversion to a sample has to wait for
            // the input's rate.
            return { *number, inSamples, parseParameterSetting ("--at", setting) };
        }

        /** A factory preset by name or number, else a user preset by name. */
        Setting parsePreset (const juce::String& text)
        {
            // Factory presets are asked first, so a user preset whose name is also a factory
            // preset's name or number is reached only through --preset-file.
            if (const auto index = FactoryPresets::find (text); index >= 0)
                return PresetSetting { index };

            const UserPresetFolder folder;

            // The folder is searched while parsing, so an unknown name ends the run as bad usage
            // before any work is done. The preset itself is read later.
            if (const auto entry = folder.find (text.trim()))
                return UserPresetSetting { entry->file };

            juce::StringArray names;
            for (int i = 0; i < FactoryPresets::numPresets; ++i)
                names.add (FactoryPresets::getName (i));

            throw usageError ("unknown preset '" + text + "'; the factory presets are " + names.joinIntoString (", ")
                              + " (or their numbers 0 to " + juce::String (FactoryPresets::numPresets - 1) + "), and no preset in "
                              + folder.getRoot().getFullPathName() + " has that name");
        }

        juce::String parsePresetName (const juce::String& text)
        {
            // A name of nothing but spaces counts as none; any other is passed on as typed.
            if (text.trim().isEmpty())
                throw usageError ("--save-preset needs a name");

            return text;
        }

        int parseBlockSize (const juce::String& text)
        {
            const auto value = NumberText::finiteNumberFrom (text);

            // The range is checked before the cast, so the conversion to int cannot overflow. The
            // floor test turns away fractions such as 512.5.
            if (! value || *value < 1.0 || *value > maxBlockSize || std::floor (*value) < *value)
                throw usageError ("--block-size must be a whole number from 1 to " + juce::String (maxBlockSize) + ", not '" + text + "'");

            return (int) *value;
        }

        double parseBpm (const juce::String& text)
        {
            const auto value = NumberText::finiteNumberFrom (text);

            // The limits are TempoSource's own, so the tool takes no tempo that TempoSource would
            // call unusable.
            if (! value || ! TempoSource::isUsable (*value))
                throw usageError ("--bpm must be a tempo above 0 and up to " + juce::String (TempoSource::fastestBpm) + ", not '" + text
                                  + "'");

            return *value;
        }

        double parseTail (const juce::String& text)
        {
            const auto value = NumberText::finiteNumberFrom (text);

            // Fractions are welcome here, unlike in a block size, since the length is rounded to
            // samples later.
            if (! value || *value < 0.0 || *value > maxTailSeconds)
                throw usageError ("--tail must be a number of seconds from 0 to " + juce::String (maxTailSeconds) + ", not '" + text + "'");

            return *value;
        }

        /** Compares paths with links followed and "." and ".." resolved, as the system will open them. */
        bool sameFile (const juce::File& a, const juce::File& b)
        {
            const auto resolved = [] (const juce::File& file)
            {
                std::error_code error;
                const std::filesystem::path path (file.getFullPathName().toStdString());
                // weakly_canonical also works when the end of the path does not exist yet, as is
                // usual for an output. "/a/b/../in.wav" and "/a/in.wav" both become "/a/in.wav"
                // when b is a plain folder. If the lookup fails, "." and ".." are still resolved,
                // from the text alone.
                const auto canonical = std::filesystem::weakly_canonical (path, error);
                return error ? path.lexically_normal() : canonical;
            };

            return resolved (a) == resolved (b);
        }

        void checkFilesAreDistinct (const RenderOptions& options)
        {
            if (! options.rendersAudio())
                return;

            // The finished output replaces whatever is at its path, so rendering onto the input
            // would destroy the source.
            if (sameFile (options.input, options.output))
                throw usageError ("the output " + options.output.getFullPathName() + " is the input file");

            // The state is moved into place after the audio, so sharing a path would overwrite the
            // render just made or its input.
            for (const auto& file : { options.input, options.output })
                if (options.stateToSave != juce::File() && sameFile (options.stateToSave, file))
                    throw usageError ("--save-state " + options.stateToSave.getFullPathName() + " is one of the audio files");
        }

        /** JUCE's strings trust their text to be UTF-8, and a name in another encoding is none. */
        juce::StringArray textOf (const std::vector<std::string>& rawArguments)
        {
            juce::StringArray arguments;

            for (const auto& raw : rawArguments)
            {
                // The size counts the arguments accepted so far, so the message numbers them from
                // 1, without the program's name: if the third is bad, two are stored and it says
                // 3.
                if (! Utf8Text::isValid (raw.c_str(), raw.size()))
                    throw usageError ("argument " + juce::String (arguments.size() + 1) + " is not UTF-8 text");

                arguments.add (juce::String::fromUTF8 (raw.c_str(), (int) raw.size()));
            }

            return arguments;
        }
    }

    // Options and files may come in any order. Presets, parameter values and state files share one
    // list, which keeps their order across kinds, while a repeated single-valued option such as
    // --tail keeps its last value. Each value is checked as it is met, so the first mistake on the
    // line is the one reported.
    RenderOptions parseArguments (const std::vector<std::string>& rawArguments)
    {
        RenderOptions options;
        const auto arguments = textOf (rawArguments);

        // Help wins over anything else on the line, mistakes included.
        if (arguments.contains ("--help") || arguments.contains ("-h"))
        {
            // The search covers every argument, so "-h" counts even where it stands as another
            // option's value.
            options.showHelp = true;
            return options;
        }

        juce::StringArray files;

        for (int i = 0; i < arguments.size(); ++i)
        {
            const auto& argument = arguments[i];

            // Takes the next argument and moves the loop past it, so it is not read again as an
            // option or file. A value may start with a dash: in "--tail -1" the -1 reaches
            // parseTail(), which refuses it for its range.
            const auto value = [&]
            {
                if (i + 1 >= arguments.size())
                    throw usageError (argument + " needs a value; see --help");

                return arguments[++i];
            };

            if (argument == "--list-parameters")
                options.listParameters = true;
            else if (argument == "--set")
                options.settings.push_back (parseParameterSetting ("--set", value()));
            else if (argument == "--at")
            {
                // The time is fetched in a statement of its own because C++ does not set the order
                // in which a call's arguments are evaluated; with both fetched inside the call,
                // time and setting could change places.
                const auto time = value();
                options.automation.push_back (parseTimedSetting (time, value()));
            }
            else if (argument == "--preset")
                options.settings.push_back (parsePreset (value()));
            else if (argument == "--preset-file")
                options.settings.push_back (UserPresetSetting { toFile (value()) });
            else if (argument == "--save-preset")
                options.presetToSave = parsePresetName (value());
            else if (argument == "--state")
                options.settings.push_back (StateSetting { toFile (value()) });
            else if (argument == "--save-state")
                options.stateToSave = toFile (value());
            else if (argument == "--block-size")
                options.blockSize = parseBlockSize (value());
            else if (argument == "--tail")
                options.tailSeconds = parseTail (value());
            else if (argument == "--bpm")
                options.bpm = parseBpm (value());
            else if (argument.startsWith ("-"))
                throw usageError ("unknown option " + argument + "; see --help");
            else
                files.add (argument);
        }

        // Files are counted after the loop, so a mistake in an option is reported ahead of a
        // surplus file.
        if (files.size() > 2)
            throw usageError ("unexpected argument '" + files[2] + "'; see --help");

        // Two files mean a render, with the input first. No files will do only when there is
        // something else to produce: a listing, a state or a preset. A single file is refused even
        // then.
        if (files.size() == 2)
        {
            options.input = toFile (files[0]);
            options.output = toFile (files[1]);
        }
        else if (! (files.isEmpty()
                    && (options.listParameters || options.stateToSave != juce::File() || options.presetToSave.isNotEmpty())))
        {
            throw usageError ("needs an input and an output WAV file; see --help");
        }

        // Has to wait until here, since --save-state may stand before the audio files on the line.
        checkFilesAreDistinct (options);
        return options;
    }

    // The text is one fixed literal. Its figures, such as the 512 samples, the 2 s tail and 120
    // BPM, are not taken from the constants or the processor, so a changed default or option must
    // be changed here by hand too.
    juce::String helpText()
    {
        return R"(usage: kestrel-render IN.wav OUT.wav [options]
       kestrel-render --save-state FILE [--preset NAME] [--set ID=VALUE] [--state FILE]
       kestrel-render --save-preset NAME [--preset NAME] [--set ID=VALUE] [--state FILE]
       kestrel-render --list-parameters

Runs a WAV file through KESTREL and writes a 32-bit float WAV at the input's sample rate and
channel count: the input, then a tail of silence through the echo.

  --set ID=VALUE      set a parameter in its own units, or a choice by its text or index
                      (see --list-parameters); repeatable
  --preset NAME       apply a factory preset, by name (any letter case) or number, or else
                      a user preset by name (any letter case)
  --preset-file FILE  apply the user preset in FILE
  --state FILE        load a state file as the standalone application saves it
                      (--set, --preset, --preset-file and --state apply in order: later
                      ones win)
  --at TIME ID=VALUE  set a parameter as --set does at a time of the render, in seconds
                      (1.5) or in samples with the suffix smp (72000smp), from that sample
                      on, as a host's automation does; repeatable, applied in time order
  --save-state FILE   write the resulting state to FILE
  --save-preset NAME  save the resulting settings as the user preset NAME, in the user
                      presets' folder (it replaces only a preset of the same name)
  --tail SECONDS      length of the tail (default: the plug-in's tail length, 2 s)
  --block-size N      samples per processing block (default 512)
  --bpm N             the tempo the host reports, for DELAY_SYNC (default: none, as a host
                      without a tempo: the plug-in's own tempo, 120 BPM unless a state sets it)
  --list-parameters   print every parameter's ID, name, range and default, then exit
  --help              print this help, then exit

User presets are the .kestrelpreset files in $XDG_DATA_HOME/KESTREL/Presets and its
sub-folders (~/.local/share/KESTREL/Presets unless XDG_DATA_HOME holds an absolute path),
where the plug-in's editor keeps them too.

Exit codes: 0 done, 1 a file could not be read or written, 2 a bad command line.
)";
    }
}
