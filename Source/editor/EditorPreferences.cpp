#include "EditorPreferences.h"

#include "processor/ZoomSteps.h"

namespace
{
    const juce::Identifier rootTag { "KESTREL_PREFERENCES" };
    const juce::Identifier zoomAttribute { "zoom" };
    const juce::Identifier bandAttribute { "band" };
    constexpr const char* folded = "folded";

    /** The file's root element, or null when there is no readable file of ours. */
    std::unique_ptr<juce::XmlElement> readRoot (const juce::File& file)
    {
        return juce::parseXMLIfTagMatches (file, rootTag.toString());
    }
}

juce::File EditorPreferences::defaultFile()
{
    // JUCE's user application data folder is ~/.config on Linux whatever $XDG_CONFIG_HOME says;
    // the XDG rules let the variable move it, when it holds an absolute path.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto folder = juce::File::isAbsolutePath (configHome) ? juce::File (configHome)
                                                                : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    return folder.getChildFile ("KESTREL").getChildFile ("preferences.xml");
}

EditorPreferences::EditorPreferences (juce::File fileToUse) : file (std::move (fileToUse))
{}

int EditorPreferences::loadZoom() const
{
    if (const auto root = readRoot (file))
        if (const auto percent = root->getIntAttribute (zoomAttribute); ZoomSteps::isStep (percent))
            return percent;

    return ZoomSteps::standard;
}

bool EditorPreferences::loadBandOpen() const
{
    const auto root = readRoot (file);
    return root == nullptr || root->getStringAttribute (bandAttribute) != folded;
}

bool EditorPreferences::saveZoom (int percent) const
{
    return save (zoomAttribute, percent);
}

bool EditorPreferences::saveBandOpen (bool open) const
{
    return save (bandAttribute, open ? "open" : folded);
}

bool EditorPreferences::save (const juce::Identifier& attribute, const juce::var& value) const
{
    auto root = readRoot (file);
    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (rootTag);

    root->setAttribute (attribute, value.toString());

    // XmlElement writes to a temporary file beside the target and renames it over the target.
    return file.getParentDirectory().createDirectory() && root->writeTo (file);
}
