#include "PluginEditor.h"

namespace
{
    // Nearest whole number, halves away from zero, without a plus sign.
    juce::String wholeNumber (double value)
    {
        return juce::String ((juce::int64) std::round (value));
    }

    // Level sliders hold at 0 dB within 0.8 dB of it. The parameter keeps single precision, so a
    // slider set to 0.8 comes back a hair above it; the slack keeps that inside.
    constexpr double levelSnapRange = 0.8 + 1.0e-5;
}

juce::String PT2399EffectEditor::readoutText (const juce::String& parameterID, double value)
{
    if (isLevelParameter (parameterID))
        return value <= -95.95 ? juce::String ("-inf dB") : wholeNumber (value) + " dB";

    if (parameterID == ParameterIDs::rpin6)        return wholeNumber (value * 11.46 + 29.7) + " ms";
    if (parameterID == ParameterIDs::feedback)     return wholeNumber (value * 100.0) + "%";
    if (parameterID == ParameterIDs::feedbackHpf)  return wholeNumber (value) + " Hz";
    if (parameterID == ParameterIDs::c3 || parameterID == ParameterIDs::c6)
        return wholeNumber (value) + " nF";

    return wholeNumber (value) + "%";
}

void PT2399EffectEditor::updateReadout (ParameterControl& control)
{
    // Never overwrite what the user is typing.
    if (control.captionLabel.isBeingEdited())
        return;

    const juce::ScopedValueSetter<bool> updating (updatingReadouts, true);
    const auto text = readoutText (control.parameterID, control.slider.getValue());

    if (isLevelParameter (control.parameterID))
    {
        control.captionLabel.setText (control.displayName, juce::dontSendNotification);
        control.valueLabel.setText (text, juce::dontSendNotification);
    }
    else
    {
        control.captionLabel.setText (control.displayName + " (" + text + ")", juce::dontSendNotification);
        control.valueLabel.setText ({}, juce::dontSendNotification);
    }
}

void PT2399EffectEditor::updateAllReadouts()
{
    for (auto& control : parameterControls)
        updateReadout (*control);
}

void PT2399EffectEditor::handleValueChange (ParameterControl& control)
{
    if (! snappingLevel && isLevelParameter (control.parameterID)
         && std::abs (control.slider.getValue()) <= levelSnapRange)
    {
        const juce::ScopedValueSetter<bool> snapping (snappingLevel, true);

        // Written to the parameter as well: when this runs inside the attachment's own update of
        // the slider, the attachment ignores the slider and would leave the parameter unsnapped.
        auto& parameter = *audioProcessor.parameters.getParameter (control.parameterID);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (0.0f));
        control.slider.setValue (0.0, juce::sendNotificationSync);
        return;
    }

    updateReadout (control);
}

void PT2399EffectEditor::applyTypedValue (ParameterControl& control)
{
    if (updatingReadouts)
        return;

    auto text = control.captionLabel.getText().trim();

    // A caption such as "Delay (400 ms)" is read for what is in its brackets.
    const auto open = text.lastIndexOf ("(");
    const auto close = text.lastIndexOf (")");
    if (open >= 0 && open < close)
        text = text.substring (open + 1, close).trim();

    const auto lower = text.toLowerCase();
    const auto number = lower.retainCharacters ("0123456789+-.").getDoubleValue();
    const auto& id = control.parameterID;

    double value = number;
    if (id == ParameterIDs::feedback)
        value = number * 0.01;
    else if (isLevelParameter (id))
        value = lower.contains ("inf") ? (double) silenceDecibels : number;
    else if (id == ParameterIDs::rpin6)
        value = (number - 29.7) / 11.46;

    if (std::isfinite (value))
        control.slider.setValue (juce::jlimit (control.slider.getMinimum(), control.slider.getMaximum(), value),
                                 juce::sendNotificationSync);

    updateReadout (control);
}

//==============================================================================
int32_t PT2399EffectEditor::scopeRowFor (float value)
{
    if (std::isnan (value))
        return 0;

    // Positive output is drawn high, negative low.
    const auto v = juce::jmin (value, 2.5f);
    if (v < -1.5f) return 4;
    if (v < -0.5f) return 3;
    if (v < 0.5f)  return 2;
    if (v < 1.5f)  return 1;
    return 0;
}

void PT2399EffectEditor::timerCallback()
{
    checkPendingTooltip();
    updateScope();
    updateAllReadouts();
    updateCpuLabel();
}

void PT2399EffectEditor::updateScope()
{
    float value = 0.0f;
    if (! audioProcessor.popScopeValue (value))
        return;

    // Only the newest value of this tick becomes a column.
    while (audioProcessor.popScopeValue (value)) {}

    std::move (scopeLevels.begin() + 1, scopeLevels.end(), scopeLevels.begin());
    scopeLevels.back() = scopeRowFor (value);

    // The odd rows start 8 pixels left of the display's bounds.
    repaint (scopeBounds.withLeft (scopeBounds.getX() - 8.0f).getSmallestIntegerContainer());
}

void PT2399EffectEditor::updateCpuLabel()
{
    const auto load = audioProcessor.cpuLoad.load();
    cpuLabel.setText ("CPU: " + juce::String ((int) std::round (load)) + "%", juce::dontSendNotification);
}
