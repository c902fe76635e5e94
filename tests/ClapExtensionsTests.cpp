/*
 * Pins the binary layout of the CLAP extension tables from ClapExtensions.h: id strings, constant
 * values, and the size and member offsets of each struct checked. No plugin is made; the types
 * alone are measured.
 */
#include "clap/ClapExtensions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

// The tables a host reads: their ids, their constants, and each call's place, one pointer after
// another as the ABI lays them out.
TEST (ClapExtensions, AreLaidOutAsTheAbiSays)
{
    EXPECT_EQ (std::string_view (CLAP_EXT_POSIX_FD_SUPPORT), "clap.posix-fd-support");
    EXPECT_EQ (std::string_view (CLAP_EXT_TAIL), "clap.tail");
    EXPECT_EQ (std::string_view (CLAP_EXT_RENDER), "clap.render");

    // The three flags are separate bits, so they can be combined: read and error together make 5.
    EXPECT_EQ (CLAP_POSIX_FD_READ, 1);
    EXPECT_EQ (CLAP_POSIX_FD_WRITE, 2);
    EXPECT_EQ (CLAP_POSIX_FD_ERROR, 4);
    EXPECT_EQ (sizeof (clap_posix_fd_flags_t), 4u);
    EXPECT_EQ (CLAP_RENDER_REALTIME, 0);
    EXPECT_EQ (CLAP_RENDER_OFFLINE, 1);
    EXPECT_EQ (sizeof (clap_plugin_render_mode), 4u);

    // Sizes are counted in pointers, so the same expectations hold for any pointer width: with 8
    // bytes, unregister_fd sits at byte 16 of a 24-byte table.
    constexpr auto pointer = sizeof (void*);
    EXPECT_EQ (sizeof (clap_plugin_posix_fd_support_t), pointer);
    EXPECT_EQ (sizeof (clap_host_posix_fd_support_t), 3 * pointer);
    EXPECT_EQ (offsetof (clap_host_posix_fd_support_t, register_fd), 0u);
    EXPECT_EQ (offsetof (clap_host_posix_fd_support_t, modify_fd), pointer);
    EXPECT_EQ (offsetof (clap_host_posix_fd_support_t, unregister_fd), 2 * pointer);
    EXPECT_EQ (sizeof (clap_plugin_tail_t), pointer);
    EXPECT_EQ (sizeof (clap_host_tail_t), pointer);
    EXPECT_EQ (sizeof (clap_plugin_render_t), 2 * pointer);
    EXPECT_EQ (offsetof (clap_plugin_render_t, has_hard_realtime_requirement), 0u);
    EXPECT_EQ (offsetof (clap_plugin_render_t, set), pointer);
}
