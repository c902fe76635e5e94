#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Gives the standalone application's window KESTREL's icon, which the desktop shows in its task bar
    and window switcher. JUCE's standalone host sets no window icon on Linux, so this watches the
    editor and hands the icon to each native window the editor comes to sit in. Inside a plug-in
    host it does nothing: the window is the host's. */
class StandaloneWindowIcon : private juce::ComponentListener
{
public:
    explicit StandaloneWindowIcon (juce::AudioProcessorEditor& editor);
    ~StandaloneWindowIcon() override;

private:
    void componentParentHierarchyChanged (juce::Component&) override;

    juce::Component& editor;
    juce::Image icon;

    JUCE_DECLARE_NON_COPYABLE (StandaloneWindowIcon)
};
