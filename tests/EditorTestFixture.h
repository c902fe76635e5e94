#pragma once

#include "PluginEditor.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

/** A processor with its editor open, as the host shows it. */
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 480);
        editor = std::make_unique<PT2399EffectEditor> (processor);
    }

    void TearDown() override
    {
        editor.reset();
    }

    ParameterControl& control (const char* parameterID)
    {
        for (auto& c : editor->parameterControls)
            if (c->parameterID == parameterID)
                return *c;

        throw std::runtime_error (std::string ("no control for ") + parameterID);
    }

    /** Runs one block of constant input through the processor, for the editor's timer to pick up. */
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
