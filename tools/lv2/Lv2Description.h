#pragma once

#include <string>

/** The LV2 bundle's Turtle files, written from the parameter table, the port layout and the factory
    presets, so that a parameter or a factory preset added appears in the LV2 with no other change. */
namespace Lv2Description
{
    struct Build
    {
        std::string binary;    // the plug-in's file name in the bundle
        std::string version;   // the project's, "1.0.0"
    };

    /** manifest.ttl: the plug-in and its editor, each with its binary and its description, and the
        factory presets. */
    std::string manifest (const Build&);

    /** dsp.ttl: the plug-in, its features and its ports. */
    std::string plugin (const Build&);

    /** presets.ttl: the factory presets, each with its name and every parameter port's value. */
    std::string presets();

    /** ui.ttl: what the editor needs of the host, and what it offers. */
    std::string ui();
}
