#pragma once

#include <string>

/** The LV2 bundle's Turtle files, written from the parameter table and the port layout, so that
    a parameter added to the table appears in the LV2 with no other change. */
namespace Lv2Description
{
    struct Build
    {
        std::string binary;    // the plug-in's file name in the bundle
        std::string version;   // the project's, "1.0.0"
    };

    /** manifest.ttl: the plug-in and its editor, each with its binary and its description. */
    std::string manifest (const Build&);

    /** dsp.ttl: the plug-in, its features and its ports. */
    std::string plugin (const Build&);

    /** ui.ttl: what the editor needs of the host, and what it offers. */
    std::string ui();
}
