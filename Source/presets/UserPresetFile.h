#pragma once

#include "Preset.h"
#include "processor/ParameterDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

/** A user preset as a file: the parameters as the saved state writes them (ParameterDocument),
    and the preset's name as the root's attribute presetName. Small, readable XML, the same for every format and host.

    A file is read only when it is a preset through and through: a damaged, empty, foreign or huge
    file, or one holding a value that is no number, reads as a problem, never as values. Files are
    written to a hidden temporary file beside the target and renamed into place, so that a crash,
    a full disc or a second instance never leaves half a preset. */
class UserPresetFile
{
public:
    static constexpr const char* extension = ".kestrelpreset";

    /** The largest file read. A preset of today's parameters takes about a kilobyte; what is far
        larger is no preset, and is not read into memory at all. */
    static constexpr juce::int64 maxBytes = 64 * 1024;

    /** A preset, or why the file holds none ("the file is empty"). */
    struct Reading
    {
        std::optional<Preset> preset;
        juce::String problem;
    };

    /** Reads a preset file. A file that names no preset is named after its file. */
    static Reading read (const juce::File&);

    /** Writes the parameters' values now as a preset of this name. */
    static juce::Result write (const juce::File&, const juce::String& name, juce::AudioProcessorValueTreeState&);

    /** Writes the preset of one file under a new name to another (or the same) file, keeping its
        values as they are written, those of parameters this build does not know included. */
    static juce::Result writeRenamed (const juce::File& from, const juce::File& to, const juce::String& newName);

    /** The file name a preset of this name gets: its characters, but none that a file system here
        or on a friend's machine refuses (path separators, control characters, Windows' forbidden
        characters become "_"), no leading dots, no trailing dots or spaces, at most 100 characters
        and 200 bytes, never a name Windows reserves for a device; then the extension. */
    static juce::String fileNameFor (const juce::String& presetName);

private:
    /** A preset file's XML and its values, read once; or why it holds none. */
    struct Document
    {
        std::unique_ptr<juce::XmlElement> xml;
        ParameterDocument::Values values;
        juce::String problem;
    };

    static Document readDocument (const juce::File&);
    static juce::Result writeDocument (const juce::File&, const juce::XmlElement&);
};
