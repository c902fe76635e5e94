#include "StandaloneWindowIcon.h"

#include "EmbeddedResources.h"

#include <BinaryData.h>

StandaloneWindowIcon::StandaloneWindowIcon (juce::AudioProcessorEditor& e) : editor (e)
{
    if (e.processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    icon = EmbeddedResources::loadImage (BinaryData::Icon256_png, BinaryData::Icon256_pngSize);
    editor.addComponentListener (this);
}

StandaloneWindowIcon::~StandaloneWindowIcon()
{
    editor.removeComponentListener (this);
}

// Called too when the window is put on the desktop, which makes its native window anew.
void StandaloneWindowIcon::componentParentHierarchyChanged (juce::Component&)
{
    if (auto* peer = editor.getPeer(); peer != nullptr && icon.isValid())
        peer->setIcon (icon);
}
