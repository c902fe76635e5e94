#pragma once

#include <juce_core/juce_core.h>

/** The user's preferences for new editors: the zoom last chosen on this machine, whether the
    band under the panel was last left open, and whether user presets keep the levels as they are.
    They live in a small XML file in the user's configuration folder, written whole to a temporary
    file and then moved into place, so that a crash or a second instance never leaves half a file.
    A missing or damaged file, or one holding no zoom the editor offers, reads as 100 % with the
    band open and the levels not kept. */
class EditorPreferences
{
public:
    /** $XDG_CONFIG_HOME/KESTREL/preferences.xml, or ~/.config/KESTREL/preferences.xml without it. */
    static juce::File defaultFile();

    explicit EditorPreferences (juce::File fileToUse = defaultFile());

    const juce::File& getFile() const noexcept { return file; }

    /** The zoom in percent the file holds, or 100. */
    int loadZoom() const;
    /** Whether the file leaves the band open, as it is unless it says otherwise. */
    bool loadBandOpen() const;

    /** Whether applying a user preset leaves the level parameters alone; off unless the file says on. */
    bool loadKeepLevels() const;

    /** Each stores one preference, keeping whatever else the file holds; false when it cannot be written. */
    bool saveZoom (int percent) const;
    bool saveBandOpen (bool open) const;
    bool saveKeepLevels (bool keep) const;

private:
    bool save (const juce::Identifier& attribute, const juce::var& value) const;

    juce::File file;
};
