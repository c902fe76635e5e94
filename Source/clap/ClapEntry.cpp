// The CLAP plug-in's entry point: the one symbol the binary exports.

#include "ClapFactory.h"

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry { CLAP_VERSION_INIT, ClapFactory::init, ClapFactory::deinit, ClapFactory::get };
