#pragma once

#include "TestHelpers.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

/** A processor with its editor open, as the host shows it. The editor's parts are found by their
    component IDs, as accessibility tools find them. */
class EditorTest : public ::testing::Test
{
public:
    /** As on a machine where no editor was ever zoomed or folded, whatever tests before chose. */
    static void forgetTheUsersZoom() { EditorPreferences().getFile().deleteFile(); }

    /** The part of a component with this component ID, at any depth; null when there is none. */
    static juce::Component* find (juce::Component& parent, const juce::String& id)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getComponentID() == id)
                return child;

            if (auto* found = find (*child, id))
                return found;
        }

        return nullptr;
    }

protected:
    void SetUp() override
    {
        forgetTheUsersZoom();
        processor.prepareToPlay (48000.0, 480);
        editor = std::make_unique<PT2399EffectEditor> (processor);
    }

    void TearDown() override { editor.reset(); }

    /** The part of the editor with this component ID, at any depth. */
    template <typename ComponentType = juce::Component> ComponentType& part (const juce::String& id)
    {
        if (auto* found = dynamic_cast<ComponentType*> (find (*editor, id)))
            return *found;

        throw std::runtime_error ("no part " + id.toStdString() + " of that type");
    }

    juce::Slider& slider (const juce::String& parameterID) { return part<juce::Slider> (parameterID); }
    juce::Label& caption (const juce::String& parameterID) { return part<juce::Label> (parameterID + ".caption"); }
    juce::Label& valueLabel (const juce::String& parameterID) { return part<juce::Label> (parameterID + ".value"); }

    /** Where a part lies in the editor's coordinates. */
    juce::Rectangle<int> boundsInEditor (juce::Component& component)
    {
        return editor->getLocalArea (component.getParentComponent(), component.getBoundsInParent());
    }

    /** The same without rounding, for zooms that put edges between pixels. */
    juce::Rectangle<float> areaInEditor (juce::Component& component)
    {
        return editor->getLocalArea (component.getParentComponent(), component.getBoundsInParent().toFloat());
    }

    /** Runs one block of constant input through the processor, for the editor's timers to pick up. */
    void processConstant (float value, int numSamples = 480)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    PT2399EffectDSMProcessor processor;
    std::unique_ptr<PT2399EffectEditor> editor;
};
