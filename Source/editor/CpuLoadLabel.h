#pragma once

#include "processor/LoadMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** "CPU: " and the processor's smoothed load to the nearest whole percent, kept current by its timer. */
class CpuLoadLabel : public juce::Label,
                     private juce::Timer
{
public:
    explicit CpuLoadLabel (const LoadMeter& meter);

    /** Shows the load as it is now. */
    void showLoad();

private:
    void timerCallback() override { showLoad(); }

    const LoadMeter& meter;
};
