#pragma once

#include <juce_core/juce_core.h>

/** The user's zoom preference: the zoom last chosen on this machine, which a new editor opens at.
    It lives in a small XML file in the user's configuration folder, written whole to a temporary
    file and then moved into place, so that a crash or a second instance never leaves half a file.
    A missing or damaged file, or one holding no zoom the editor offers, reads as 100 %. */
class ZoomPreference
{
public:
    /** $XDG_CONFIG_HOME/KESTREL/preferences.xml, or ~/.config/KESTREL/preferences.xml without it. */
    static juce::File defaultFile();

    explicit ZoomPreference (juce::File fileToUse = defaultFile());

    const juce::File& getFile() const noexcept { return file; }

    /** The zoom in percent the file holds, or 100. */
    int load() const;

    /** Stores a zoom in percent, keeping whatever else the file holds; false when it cannot be written. */
    bool save (int percent) const;

private:
    juce::File file;
};
