#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/** A control whose right click opens its menu and does nothing else: the press, drag and release
    of a right click never reach the control's own handling, so that a switch does not switch, a
    button does not tap, and a slider neither jumps nor drags. */
template <typename Control> class RightClickMenu : public Control
{
public:
    using Control::Control;

    /** The menu a right click opens. */
    virtual juce::PopupMenu createMenu() = 0;

    void mouseDown (const juce::MouseEvent& event) override
    {
        menuClick = event.mods.isPopupMenu();

        if (! menuClick)
        {
            Control::mouseDown (event);
            return;
        }

        auto menu = createMenu();
        menu.setLookAndFeel (&this->getLookAndFeel());
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
    }

    void mouseDrag (const juce::MouseEvent& event) override
    {
        if (! menuClick)
            Control::mouseDrag (event);
    }

    void mouseDoubleClick (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
            Control::mouseDoubleClick (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (! std::exchange (menuClick, false))
            Control::mouseUp (event);
    }

private:
    bool menuClick = false;
};
