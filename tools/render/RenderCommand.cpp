/*
 * Carries out one run of the command-line tool. runRenderCommand() wraps run() and turns
 * exceptions into exit codes; run() parses the arguments, brings a single processor to the wanted
 * settings and hands it to render() when there is audio to process. Audio and state are written
 * through PendingFile, so a failure before their commit() leaves the existing targets as they
 * were. Results go to one stream, and warnings, errors and progress to the other.
 */
#include "RenderCommand.h"

#include "AudioRender.h"
#include "ParameterTable.h"
#include "PendingFile.h"
#include "ProcessorSettings.h"
#include "ProgressReport.h"
#include "RenderError.h"
#include "RenderOptions.h"
#include "RenderPlayHead.h"
#include "ValueText.h"
#include "WavFiles.h"
#include "presets/UserPresetFile.h"
#include "presets/UserPresetFolder.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>

namespace Renderer
{
    namespace
    {
        void writeState (PT2399EffectDSMProcessor& processor, const PendingFile& file)
        {
            juce::MemoryBlock blob;
            processor.getStateInformation (blob);

            auto stream = file.createStream();

            // The comma operator flushes before the status is read, so that bytes still in the
            // stream's buffer are counted too; a full disk may show only then.
            if (! stream->write (blob.getData(), blob.getSize()) || (stream->flush(), stream->getStatus().failed()))
                throw fileError ("cannot write " + file.getTarget().getFullPathName());
        }

        /** Where --save-preset puts a preset; checked before the render, so that a clash costs no
            time. A file of that name is replaced only when it holds a preset of the same name:
            another name that makes the same file name, or a file that is no preset, is kept. */
        juce::File presetFileFor (const juce::String& name)
        {
            const UserPresetFolder folder;
            const auto file = folder.fileFor (name);

            if (file.exists())
            {
                const auto existing = UserPresetFile::read (file);

                // An unreadable file counts as no preset and is kept as well. The names must match
                // in letter case too.
                if (! existing.preset || existing.preset->name != name)
                    throw fileError (file.getFullPathName() + " holds "
                                     + (existing.preset ? "the preset \"" + existing.preset->name + "\"" : juce::String ("no preset"))
                                     + "; --save-preset replaces only a preset of the same name");
            }

            if (const auto prepared = folder.prepare(); prepared.failed())
                throw fileError ("cannot save the preset: " + prepared.getErrorMessage());

            return file;
        }

        void savePreset (PT2399EffectDSMProcessor& processor, const juce::File& file, const juce::String& name, std::ostream& out)
        {
            if (const auto written = UserPresetFile::write (file, name, processor.parameters); written.failed())
                throw fileError ("cannot write " + file.getFullPathName() + ": " + written.getErrorMessage());

            out << "saved the preset \"" << name << "\" as " << file.getFullPathName() << "\n";
        }

        // Expects the settings to be applied already, and prepares the processor itself. Nothing
        // appears at the output's path until commit() near the end.
        void render (PT2399EffectDSMProcessor& processor, const RenderOptions& options, std::ostream& out, std::ostream& err,
                     bool showProgress)
        {
            const auto reader = openWavReader (options.input, err);
            const auto sampleRate = reader->sampleRate;

            // Declared before the writer and so destroyed after it: when something throws, the
            // writer closes its stream before the temporary file is removed.
            PendingFile output (options.output);
            auto writer = createFloatWavWriter (output.createStream(), sampleRate, (int) reader->numChannels);

            // Without --tail the processor's own length is used; a given 0 counts as a value and
            // means no tail. Rounding goes to the nearest sample: 0.5 s at 44100 Hz is 22050.
            const auto tailSeconds = options.tailSeconds.value_or (processor.getTailLengthSeconds());
            const auto tailSamples = (juce::int64) std::llround (tailSeconds * sampleRate);

            // The processor keeps only a pointer to the play head, so this must stay alive for the
            // whole render; it is detached again below. Without --bpm none is set.
            std::optional<RenderPlayHead> playHead;
            if (options.bpm)
                processor.setPlayHead (&playHead.emplace (*options.bpm));

            processor.setNonRealtime (true);
            processor.prepareToPlay (sampleRate, options.blockSize);

            ProgressBar progress (err, showProgress);
            const auto started = std::chrono::steady_clock::now();

            // Timed settings go through the same step as --set, so they are clamped and warned
            // about alike, at the moment they fall due.
            RenderAutomation automation (options.automation, sampleRate,
                                         [&] (const ParameterSetting& setting) { applyParameter (processor, setting, err); });

            const auto length = renderThrough (processor, *reader, *writer, options.blockSize, tailSamples, automation,
                                               [&progress] (juce::int64 done, juce::int64 total) { progress.show (done, total); });

            if (const auto late = automation.remaining(); late > 0)
                err << toolName << ": warning: " << late << " --at setting" << (late == 1 ? " falls" : "s fall")
                    << " after the end of the render (" << valueText ((double) length / sampleRate) << " s) and "
                    << (late == 1 ? "was" : "were") << " not applied\n";

            // Deleting the writer completes the header and closes the file.
            writer.reset();
            // Taken after the writer is gone, so the time includes completing the file but not
            // moving it into place.
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;

            processor.setPlayHead (nullptr);
            progress.finish();
            // Must follow the writer's reset: before that the header is incomplete, and the move
            // would put an unfinished WAV at the target.
            output.commit();
            out << summaryLine ((double) length / sampleRate, elapsed.count()) << "\n";
        }

        int run (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool showProgress)
        {
            const auto options = parseArguments (arguments);

            if (options.showHelp)
            {
                out << helpText();
                return success;
            }

            PT2399EffectDSMProcessor processor;

            if (options.listParameters)
            {
                // Comes before the settings are applied, and returns: any --set, --preset or audio
                // files on the same line have no effect on the listing.
                printParameterTable (processor, out);
                return success;
            }

            applySettings (processor, options.settings, err);

            // The state is written first but moved into place only once the render has worked too,
            // and so is the preset.
            std::optional<PendingFile> state;

            if (options.stateToSave != juce::File())
                writeState (processor, state.emplace (options.stateToSave));

            const auto presetFile = options.presetToSave.isNotEmpty() ? presetFileFor (options.presetToSave) : juce::File();

            if (options.rendersAudio())
                render (processor, options, out, err, showProgress);

            // The audio is in its place by now, so a failure here ends with an error but leaves
            // the finished WAV behind.
            if (state)
                state->commit();

            if (presetFile != juce::File())
                savePreset (processor, presetFile, options.presetToSave, out);

            return success;
        }
    }

    int runRenderCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool showProgress)
    {
        try
        {
            // RenderError derives from std::exception through std::runtime_error, so its handler
            // has to stand first; otherwise a bad command line would return 1 in place of 2.
            // Exceptions from the libraries take the second handler.
            return run (arguments, out, err, showProgress);
        }
        catch (const RenderError& e)
        {
            err << toolName << ": " << e.what() << "\n";
            return e.exitCode;
        }
        catch (const std::exception& e)
        {
            err << toolName << ": " << e.what() << "\n";
            return failed;
        }
    }
}
