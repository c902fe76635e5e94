#pragma once

#include "ClapHost.h"
#include "hosting/EmbeddedEditor.h"

#include <clap/ext/gui.h>

#include <vector>

/** The CLAP editor: KESTREL's own editor, embedded in the host's X11 window, at the size its zoom
    gives; the host hears when the zoom or the band's fold switch changes it, and its scale
    scales it. JUCE's message loop is served from a timer of the host's, registered as the editor
    is made (some hosts take no later requests), and from the host's poll loop on the loop's
    file descriptors, where the host offers either. */
class ClapGui
{
public:
    /** A host that offers neither timers nor file descriptors could never draw the editor. */
    static bool canServe (const ClapHost& host) { return host.timers() != nullptr || host.fileDescriptors() != nullptr; }

    ClapGui (juce::AudioProcessor& processor, const ClapHost& host);
    ~ClapGui();

    bool setParent (const clap_window_t& window);
    bool setScale (double scale);
    void getSize (uint32_t& width, uint32_t& height) const;
    void show (bool shouldBeVisible) { editor.show (shouldBeVisible); }

    /** The host's timer, or its poll loop found one of the loop's file descriptors ready. */
    void onTimer (clap_id timer);
    void onFd (int fd);

private:
    /** The file descriptors the loop waits on change as windows come and go: the host follows. */
    void watchFds();

    const ClapHost& host;
    EmbeddedEditor editor;
    clap_id timer = CLAP_INVALID_ID;
    std::vector<int> watchedFds;
};
