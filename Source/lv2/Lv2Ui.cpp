/*
 * Carries the editor's parameter changes to the host's control ports. The constructor listens to
 * every parameter in the table; a change on the message thread is written at once, and one from
 * another thread only sets a flag, which idle() turns into a write. The destructor stops listening
 * before it gives up the instance's editor claim.
 */
#include "Lv2Ui.h"

#include "Lv2Ports.h"

Lv2Ui::Lv2Ui (Lv2Instance& instanceToUse, LV2UI_Widget parentWindow, Host hostToUse)
    : instance (instanceToUse),
      host (hostToUse),
      window (instance.getProcessor(),
              [this] (int width, int height)
              {
                  if (host.resize != nullptr)
                      host.resize->ui_resize (host.resize->handle, width, height);
              })
{
    auto& processor = instance.getProcessor();

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        parameters[i] = processor.parameters.getParameter (parameterTable[i].id);
        parameters[i]->addListener (this);
    }

    window.embedIn (parentWindow);
}

Lv2Ui::~Lv2Ui()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);

    instance.releaseEditor();
}

void Lv2Ui::idle()
{
    window.serveMessages();
    writeWaitingValues();
}

size_t Lv2Ui::tableIndexOf (int parameterIndex) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getParameterIndex() == parameterIndex)
            return i;

    // The table's size stands for a parameter that is not in the table; callers must check for it
    // before indexing.
    return parameters.size();
}

void Lv2Ui::parameterValueChanged (int parameterIndex, float normalised)
{
    // What the ports set came from the host, which knows it already.
    if (instance.getControlPorts().isAnnouncing())
        return;

    const auto index = tableIndexOf (parameterIndex);

    if (index == parameters.size())
        return;

    // The host takes writes on its UI thread only; a change made elsewhere (a state restored from
    // the host's own thread) waits for the next idle call.
    if (juce::MessageManager::existsAndIsCurrentThread())
        write (index, normalised);
    else
        waiting[index].store (true);
}

void Lv2Ui::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    const auto index = tableIndexOf (parameterIndex);

    if (host.touch != nullptr && index < parameters.size())
        host.touch->touch (host.touch->handle, Lv2Ports::forParameter (index), gestureIsStarting);
}

void Lv2Ui::write (size_t tableIndex, float normalised)
{
    // The port takes the parameter's own range, not 0 to 1. Protocol 0 in the write below means a
    // plain float.
    const auto value = parameters[tableIndex]->convertFrom0to1 (normalised);
    host.write (host.controller, Lv2Ports::forParameter (tableIndex), sizeof (float), 0, &value);
}

void Lv2Ui::writeWaitingValues()
{
    // The flag is cleared before the value is read: a change arriving in between sets it again and
    // is written at the next idle call. Several changes before one call become one write of the
    // latest value.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (waiting[i].exchange (false))
            write (i, parameters[i]->getValue());
}
