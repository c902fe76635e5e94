#pragma once

#include <juce_core/juce_core.h>

/** Opens a folder in the desktop's file manager (xdg-open). */
class FolderViewer
{
public:
    /** False when no file manager could be started. */
    bool show (const juce::File& folder);

private:
    juce::ChildProcess viewer;
};
