/*
 * Looks up the host's extensions and wraps the calls made on them. Until findExtensions has run
 * the pointers are null, so the requests do nothing and isMainThread answers true. An extension
 * may be there with a null function in it, so both are tested before a call.
 */
#include "ClapHost.h"

void ClapHost::findExtensions()
{
    params = find<clap_host_params_t> (CLAP_EXT_PARAMS);
    state = find<clap_host_state_t> (CLAP_EXT_STATE);
    threadCheck = find<clap_host_thread_check_t> (CLAP_EXT_THREAD_CHECK);
    timerSupport = find<clap_host_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    fdSupport = find<clap_host_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);
    gui = find<clap_host_gui_t> (CLAP_EXT_GUI);
    tail = find<clap_host_tail_t> (CLAP_EXT_TAIL);
}

bool ClapHost::isMainThread() const
{
    return threadCheck == nullptr || threadCheck->is_main_thread == nullptr || threadCheck->is_main_thread (&host);
}

void ClapHost::requestFlush() const
{
    if (params != nullptr && params->request_flush != nullptr)
        params->request_flush (&host);
}

void ClapHost::requestResize (int width, int height) const
{
    if (gui != nullptr && gui->request_resize != nullptr)
        gui->request_resize (&host, (uint32_t) width, (uint32_t) height);
}

void ClapHost::markDirty() const
{
    if (state != nullptr && state->mark_dirty != nullptr)
        state->mark_dirty (&host);
}

void ClapHost::rescanValues() const
{
    // The host rereads values and their texts; names, ranges and flags are not part of this
    // rescan.
    if (params != nullptr && params->rescan != nullptr)
        params->rescan (&host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);
}

void ClapHost::tailChanged() const
{
    if (tail != nullptr && tail->changed != nullptr)
        tail->changed (&host);
}
