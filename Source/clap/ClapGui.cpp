/*
 * Ties an embedded JUCE editor to a CLAP host's event loop. The constructor asks for a timer and
 * registers the message loop's file descriptors; from then on the host's calls to onTimer and onFd
 * serve that loop. Each tick of the timer also brings the watched descriptors up to date, and the
 * destructor hands timer and descriptors back while the editor member still exists.
 */
#include "ClapGui.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // A frame of a 60 Hz screen.
    constexpr uint32_t timerIntervalMs = 16;
}

ClapGui::ClapGui (juce::AudioProcessor& processor, const ClapHost& hostToUse)
    : host (hostToUse), editor (processor, [this] (int width, int height) { host.requestResize (width, height); })
{
    // A refused registration puts the id back to CLAP_INVALID_ID, so that the destructor does not
    // unregister a timer the host never gave.
    if (const auto* timers = host.timers(); timers != nullptr && timers->register_timer != nullptr)
        if (! timers->register_timer (&host.get(), timerIntervalMs, &timer))
            timer = CLAP_INVALID_ID;

    watchFds();
}

ClapGui::~ClapGui()
{
    if (const auto* timers = host.timers(); timers != nullptr && timer != CLAP_INVALID_ID && timers->unregister_timer != nullptr)
        timers->unregister_timer (&host.get(), timer);

    if (const auto* fds = host.fileDescriptors(); fds != nullptr && fds->unregister_fd != nullptr)
        for (const auto fd : watchedFds)
            fds->unregister_fd (&host.get(), fd);
}

bool ClapGui::setParent (const clap_window_t& window)
{
    if (std::strcmp (window.api, CLAP_WINDOW_API_X11) != 0)
        return false;

    editor.embedIn ((void*) window.x11);
    return true;
}

bool ClapGui::setScale (double scale)
{
    // A refused scale leaves the editor at the one it had; 8.0 itself is still taken.
    if (! std::isfinite (scale) || scale <= 0.0 || scale > 8.0)
        return false;

    editor.setHostScale ((float) scale);
    return true;
}

void ClapGui::getSize (uint32_t& width, uint32_t& height) const
{
    const auto size = editor.getSize();
    width = (uint32_t) size.x;
    height = (uint32_t) size.y;
}

void ClapGui::onTimer (clap_id firedTimer)
{
    if (firedTimer != timer)
        return;

    editor.serveMessages();
    watchFds();
}

void ClapGui::onFd (int fd)
{
    if (std::find (watchedFds.begin(), watchedFds.end(), fd) != watchedFds.end())
        editor.serveFd (fd);
}

void ClapGui::watchFds()
{
    const auto* fds = host.fileDescriptors();

    if (fds == nullptr || fds->register_fd == nullptr || fds->unregister_fd == nullptr)
        return;

    // Sorted, as the comparison and both binary searches need. With 5 and 7 watched and 7 and 9
    // wanted, 5 is unregistered, 9 is registered and 7 is left alone.
    auto wanted = PluginMessageThread::HostDriven::getFds();
    std::sort (wanted.begin(), wanted.end());

    if (wanted == watchedFds)
        return;

    for (const auto fd : watchedFds)
        if (! std::binary_search (wanted.begin(), wanted.end(), fd))
            fds->unregister_fd (&host.get(), fd);

    for (const auto fd : wanted)
        if (! std::binary_search (watchedFds.begin(), watchedFds.end(), fd))
            fds->register_fd (&host.get(), fd, CLAP_POSIX_FD_READ);

    watchedFds = std::move (wanted);
}
