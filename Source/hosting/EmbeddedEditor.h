#pragma once

#include "PluginMessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** KESTREL's editor in a window that a host gives it (X11 embedding): the editor in a component of
    its own, which the host's window holds, at the size the editor takes. The zoom and the band's
    fold switch change that size, and the host hears of each change; a host's scale factor scales
    the editor as the VST3's does.

    The thread that makes it serves JUCE's message loop while it lives, from the host's idle or
    timer calls (PluginMessageThread::HostDriven): the window lives on the thread the host draws on. */
class EmbeddedEditor : private juce::Component,
                       private juce::ComponentListener
{
public:
    /** The size the host's window should take, in its pixels. */
    using SizeChanged = std::function<void (int width, int height)>;

    EmbeddedEditor (juce::AudioProcessor& processor, SizeChanged onSizeChanged);
    ~EmbeddedEditor() override;

    /** Into the host's window, an X11 window id. */
    void embedIn (void* parentWindow);

    /** The window that holds the editor, an X11 window id. */
    void* getNativeWindow() const { return getWindowHandle(); }

    juce::Point<int> getSize() const noexcept { return { getWidth(), getHeight() }; }

    /** The host's scale: 2 on a screen of twice the density. */
    void setHostScale (float scale);

    /** The host resized its window: the window takes the size, the editor keeps the zoom's. */
    void resizeTo (int width, int height) { setSize (width, height); }

    void show (bool shouldBeVisible) { setVisible (shouldBeVisible); }

    /** The host's idle or timer call: JUCE's messages that are waiting. */
    void serveMessages() { loop->serve(); }

    /** The host's poll loop found one of the message loop's file descriptors ready. */
    void serveFd (int fd) { loop->serveFd (fd); }

private:
    void paint (juce::Graphics&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void fitToEditor();

    const juce::SharedResourcePointer<PluginMessageThread::HostDriven> loop;
    const SizeChanged onSizeChanged;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
