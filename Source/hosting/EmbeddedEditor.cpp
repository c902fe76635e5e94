#include "EmbeddedEditor.h"

EmbeddedEditor::EmbeddedEditor (juce::AudioProcessor& processor, SizeChanged sizeChanged) : onSizeChanged (std::move (sizeChanged))
{
    editor.reset (processor.createEditorIfNeeded());
    addAndMakeVisible (*editor);
    editor->addComponentListener (this);
    setOpaque (true);
    setSize (editor->getWidth(), editor->getHeight());
}

EmbeddedEditor::~EmbeddedEditor()
{
    editor->removeComponentListener (this);
    editor.reset();

    // The window goes while this thread still serves the loop: once the loop member is gone, the
    // plug-in's own thread serves it again and would paint a window the host is taking away.
    removeFromDesktop();
}

void EmbeddedEditor::embedIn (void* parentWindow)
{
    addToDesktop (0, parentWindow);
    setVisible (true);
    fitToEditor();
}

void EmbeddedEditor::setHostScale (float scale)
{
    editor->setScaleFactor (scale);
    fitToEditor();
}

void EmbeddedEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void EmbeddedEditor::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // The zoom and the band's fold switch change the editor's size.
    if (wasResized)
        fitToEditor();
}

void EmbeddedEditor::fitToEditor()
{
    // With a host's scale the editor is drawn larger than its own size says.
    const auto area = editor->getBoundsInParent();
    setSize (area.getRight(), area.getBottom());
    onSizeChanged (getWidth(), getHeight());
}
