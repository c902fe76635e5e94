#include "ZoomPreference.h"

#include "processor/ZoomSteps.h"

namespace
{
    const juce::Identifier rootTag { "KESTREL_PREFERENCES" };
    const juce::Identifier zoomAttribute { "zoom" };

    /** The file's root element, or null when there is no readable file of ours. */
    std::unique_ptr<juce::XmlElement> readRoot (const juce::File& file)
    {
        return juce::parseXMLIfTagMatches (file, rootTag.toString());
    }
}

juce::File ZoomPreference::defaultFile()
{
    // JUCE's user application data folder is ~/.config on Linux whatever $XDG_CONFIG_HOME says;
    // the XDG rules let the variable move it, when it holds an absolute path.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto folder = juce::File::isAbsolutePath (configHome) ? juce::File (configHome)
                                                                : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    return folder.getChildFile ("KESTREL").getChildFile ("preferences.xml");
}

ZoomPreference::ZoomPreference (juce::File fileToUse) : file (std::move (fileToUse))
{}

int ZoomPreference::load() const
{
    if (const auto root = readRoot (file))
        if (const auto percent = root->getIntAttribute (zoomAttribute); ZoomSteps::isStep (percent))
            return percent;

    return ZoomSteps::standard;
}

bool ZoomPreference::save (int percent) const
{
    auto root = readRoot (file);
    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (rootTag);

    root->setAttribute (zoomAttribute, percent);

    // XmlElement writes to a temporary file beside the target and renames it over the target.
    return file.getParentDirectory().createDirectory() && root->writeTo (file);
}
