#pragma once

#include "RestingTimer.h"
#include "processor/LoadMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** "CPU: " and the processor's smoothed load to the nearest whole percent, kept current by its
    timer, which rests while the text stays the same (RestingTimer). */
class CpuLoadLabel : public juce::Label
{
public:
    explicit CpuLoadLabel (const LoadMeter& meter);

    /** Shows the load as it is now; returns whether that changed the text. */
    bool showLoad();

private:
    const LoadMeter& meter;
    RestingTimer timer { [this] { return showLoad(); } };
};
