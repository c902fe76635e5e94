#include "FolderViewer.h"

bool FolderViewer::show (const juce::File& folder)
{
    // The folder's path goes to the file manager as one argument. JUCE's own revealToUser would
    // pass it through a shell, which reads quotes and $ in a path as its own.
    return viewer.start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0);
}
