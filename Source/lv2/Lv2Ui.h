#pragma once

#include "Lv2Instance.h"
#include "hosting/EmbeddedEditor.h"

#include <lv2/ui/ui.h>

#include <array>
#include <atomic>

/** The LV2 editor: KESTREL's own editor, embedded in the host's X11 window. It reaches the
    processor through instance-access. The editor's changes go to the host as writes to the
    parameters' control ports, inside the editor's gestures as ui:touch where the host offers it,
    so that the host shows and records them; the host's changes reach the editor through the
    parameters, as the control ports set them. */
class Lv2Ui : private juce::AudioProcessorParameter::Listener
{
public:
    /** What the host gives the editor to talk back with; resize and touch are optional. */
    struct Host
    {
        LV2UI_Write_Function write;
        LV2UI_Controller controller;
        const LV2UI_Resize* resize;
        const LV2UI_Touch* touch;
    };

    Lv2Ui (Lv2Instance& instance, LV2UI_Widget parentWindow, Host host);
    ~Lv2Ui() override;

    LV2UI_Widget getWidget() const { return (LV2UI_Widget) window.getNativeWindow(); }

    /** The host's UI thread, often: JUCE's messages, then the writes that waited for this thread. */
    void idle();

    /** The host resized its window. */
    void resizeTo (int width, int height) { window.resizeTo (width, height); }

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    size_t tableIndexOf (int parameterIndex) const;
    void write (size_t tableIndex, float normalised);
    void writeWaitingValues();

    Lv2Instance& instance;
    const Host host;
    std::array<juce::RangedAudioParameter*, parameterTable.size()> parameters {};
    std::array<std::atomic<bool>, parameterTable.size()> waiting {};
    EmbeddedEditor window;
};
