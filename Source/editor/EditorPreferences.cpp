#include "EditorPreferences.h"

#include "editorstate/ZoomSteps.h"
#include "platform/BoundedFile.h"
#include "platform/SafeXmlText.h"
#include "platform/XdgFolders.h"

namespace
{
    const juce::Identifier rootTag { "KESTREL_PREFERENCES" };
    const juce::Identifier zoomAttribute { "zoom" };
    const juce::Identifier bandAttribute { "band" };
    const juce::Identifier keepLevelsAttribute { "keepLevels" };
    constexpr const char* folded = "folded";

    /** The file's root element, or null when there is no readable file of ours. It is read as a
        saved state is: bounded, and through the same gate before JUCE's parser sees it. */
    std::unique_ptr<juce::XmlElement> readRoot (const juce::File& file)
    {
        const auto contents = BoundedFile::read (file, SafeXmlText::maxBytes);
        auto root = SafeXmlText::parse (static_cast<const char*> (contents.bytes.getData()), contents.bytes.getSize()).xml;

        return root != nullptr && root->hasTagName (rootTag) ? std::move (root) : nullptr;
    }
}

juce::File EditorPreferences::defaultFile()
{
    return XdgFolders::configHome().getChildFile ("KESTREL").getChildFile ("preferences.xml");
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

bool EditorPreferences::loadKeepLevels() const
{
    const auto root = readRoot (file);
    return root != nullptr && root->getBoolAttribute (keepLevelsAttribute);
}

bool EditorPreferences::saveZoom (int percent) const
{
    return save (zoomAttribute, percent);
}

bool EditorPreferences::saveBandOpen (bool open) const
{
    return save (bandAttribute, open ? "open" : folded);
}

bool EditorPreferences::saveKeepLevels (bool keep) const
{
    return save (keepLevelsAttribute, keep);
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
