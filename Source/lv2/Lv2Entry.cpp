// The LV2 plug-in's and its editor's entry points: the C descriptors a host loads from the binary.

#include "Lv2Features.h"
#include "Lv2HostedInstance.h"
#include "Lv2Ui.h"
#include "Lv2Uris.h"

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>

namespace
{
    Lv2HostedInstance& hostedOf (LV2_Handle handle)
    {
        // The handle is the pointer instantiate returned, as a void* that carries no type: both
        // places must name the same class.
        return *static_cast<Lv2HostedInstance*> (handle);
    }
    // For the callbacks that need only the inner instance; options and deletion go to the wrapper,
    // which holds the URID map and JUCE's set-up.
    Lv2Instance& instanceOf (LV2_Handle handle)
    {
        return hostedOf (handle).instance();
    }
    Lv2Ui& uiOf (LV2UI_Handle handle)
    {
        return *static_cast<Lv2Ui*> (handle);
    }

    // The host holds the result as its handle until it calls the descriptor's cleanup, which
    // deletes it.
    LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
    {
        return new Lv2HostedInstance (sampleRate, features);
    }

    // Saving comes first and restoring second, as LV2's struct orders them. Each passes on the
    // host's function together with the host's state handle, which that function needs back; the
    // flags and features go unused.
    const LV2_State_Interface stateInterface { [] (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                                                   const LV2_Feature* const*) { return instanceOf (handle).save (store, state); },
                                               [] (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                                                   uint32_t, const LV2_Feature* const*)
                                               { return instanceOf (handle).restore (retrieve, state); } };

    // The host tells of a new block length or event buffer size; the plug-in has no options to tell.
    const LV2_Options_Interface optionsInterface { [] (LV2_Handle, LV2_Options_Option*) -> uint32_t { return LV2_OPTIONS_ERR_UNKNOWN; },
                                                   [] (LV2_Handle handle, const LV2_Options_Option* options) -> uint32_t
                                                   {
                                                       // To the wrapper, because the option keys are URIDs
                                                       // that only its map can match. A new block length
                                                       // prepares the processor again if the instance is
                                                       // active.
                                                       hostedOf (handle).setOptions (options);
                                                       // Success whatever the array held: options with
                                                       // other keys or types are passed over.
                                                       return LV2_OPTIONS_SUCCESS;
                                                   } };

    // The fields go by position: URI, instantiate, connect, activate, run, deactivate, cleanup,
    // extension data. Several share a signature, so two swapped ones would still compile.
    const LV2_Descriptor descriptor { Lv2Uris::plugin,
                                      instantiate,
                                      [] (LV2_Handle handle, uint32_t port, void* data) { instanceOf (handle).connect (port, data); },
                                      [] (LV2_Handle handle) { instanceOf (handle).activate(); },
                                      [] (LV2_Handle handle, uint32_t samples) { instanceOf (handle).run (samples); },
                                      [] (LV2_Handle handle) { instanceOf (handle).deactivate(); },
                                      [] (LV2_Handle handle) { delete &hostedOf (handle); },
                                      [] (const char* uri) -> const void*
                                      {
                                          // Compared by content, since the host passes a string of
                                          // its own; a URI that matches neither interface gets
                                          // null.
                                          if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
                                              return &optionsInterface;

                                          return std::strcmp (uri, LV2_STATE__interface) == 0 ? &stateInterface : nullptr;
                                      } };

    //==============================================================================
    LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write, LV2UI_Controller controller,
                                LV2UI_Widget* widget, const LV2_Feature* const* features)
    {
        // Instance access hands over the plug-in's own handle, so its data is what instantiate
        // returned: the wrapper, not the Lv2Instance inside it.
        auto* hosted = Lv2Features::find<Lv2HostedInstance*> (features, LV2_INSTANCE_ACCESS_URI);
        // Both features are tested before claimEditor is called, so that a host lacking one is
        // refused without the claim being taken.
        auto* parent = Lv2Features::find<LV2UI_Widget> (features, LV2_UI__parent);

        // A second window on the same instance is refused: one editor shows it.
        if (hosted == nullptr || parent == nullptr || ! hosted->instance().claimEditor())
            return nullptr;

        // Resize and touch are optional: find gives null for one the host does not offer, and the
        // editor is made all the same.
        auto* ui = new Lv2Ui (hosted->instance(), parent,
                              { write, controller, Lv2Features::find<const LV2UI_Resize*> (features, LV2_UI__resize),
                                Lv2Features::find<const LV2UI_Touch*> (features, LV2_UI__touch) });
        *widget = ui->getWidget();
        // This handle is an Lv2Ui, another type than the plug-in's handle, so the editor's
        // callbacks go through uiOf alone.
        return ui;
    }

    const LV2UI_Idle_Interface idleInterface { [] (LV2UI_Handle handle)
                                               {
                                                   // The host's regular call on its UI thread.
                                                   uiOf (handle).idle();
                                                   // Zero asks the host to go on calling; another value
                                                   // would tell it that the window has closed.
                                                   return 0;
                                               } };

    // The struct serves both directions: as a feature the host's function is called, here the host
    // calls the editor's. Its own handle stays null because the host passes the editor's handle
    // instead.
    const LV2UI_Resize resizeInterface { nullptr,
                                         [] (LV2UI_Feature_Handle handle, int width, int height)
                                         {
                                             uiOf (handle).resizeTo (width, height);
                                             return 0;
                                         } };

    // By position again: URI, instantiate, cleanup, port event, extension data.
    const LV2UI_Descriptor uiDescriptor { Lv2Uris::ui, instantiateUi, [] (LV2UI_Handle handle) { delete &uiOf (handle); },
                                          // The editor follows the parameters themselves, which the control ports set.
                                          [] (LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {},
                                          [] (const char* uri) -> const void*
                                          {
                                              if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
                                                  return &idleInterface;

                                              return std::strcmp (uri, LV2_UI__resize) == 0 ? &resizeInterface : nullptr;
                                          } };
}

// Hosts find this function by its exported name and count up from 0 until they get null, so index
// 1 ends the list.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}

// The editor has its own list, counted the same way.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return index == 0 ? &uiDescriptor : nullptr;
}
