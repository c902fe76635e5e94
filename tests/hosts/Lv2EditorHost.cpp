// kestrel-lv2-editor-host: a minimal LV2 host without JUCE that loads the built plug-in's binary
// and opens its editor as a host with a window of its own would, twice on one instance, as some
// hosts do (a second window, or a generic and a custom view at once). Each editor must be its own
// or the second refused; either way closing one leaves the other, and the instance, whole.
//
//   kestrel-lv2-editor-host BUNDLE_BINARY PLUGIN_URI     (needs an X server: DISPLAY)

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace
{
    int failed (const char* what)
    {
        std::fprintf (stderr, "kestrel-lv2-editor-host: %s\n", what);
        return 1;
    }

    std::map<std::string, LV2_URID> urids;

    LV2_URID map (LV2_URID_Map_Handle, const char* uri)
    {
        return urids.try_emplace (uri, (LV2_URID) urids.size() + 1).first->second;
    }

    void writeToPort (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*)
    {}

    /** As GTK's and Qt's hosts do, an X error is noted and the host goes on: Xlib's own handler
        would end the process at the first, and on an X server without a window manager JUCE asks
        for window-manager properties that are not there. */
    int xErrors = 0;

    int noteXError (Display*, XErrorEvent*)
    {
        ++xErrors;
        return 0;
    }

    /** The editor's idle calls for a while, as a host's UI thread makes them. */
    void idleFor (const LV2UI_Descriptor& ui, LV2UI_Handle handle, int milliseconds)
    {
        const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui.extension_data (LV2_UI__idleInterface));

        for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
        {
            if (idle != nullptr)
                idle->idle (handle);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }
}

int main (int argc, char* argv[])
{
    if (argc != 3)
        return failed ("usage: kestrel-lv2-editor-host BUNDLE_BINARY PLUGIN_URI");

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return failed ("no X server: DISPLAY names none that answers");

    XSetErrorHandler (noteXError);

    auto* library = dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return failed (dlerror());

    const auto pluginAt = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
    const auto uiAt = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
    const auto* plugin = pluginAt != nullptr ? pluginAt (0) : nullptr;
    const auto* ui = uiAt != nullptr ? uiAt (0) : nullptr;
    if (plugin == nullptr || ui == nullptr || std::strcmp (plugin->URI, argv[2]) != 0)
        return failed ("the binary holds no such plug-in and editor");

    LV2_URID_Map uridMap { nullptr, map };
    const LV2_Feature mapFeature { LV2_URID__map, &uridMap };
    const LV2_Feature* pluginFeatures[] { &mapFeature, nullptr };
    auto* instance = plugin->instantiate (plugin, 48000.0, "", pluginFeatures);
    if (instance == nullptr)
        return failed ("the plug-in did not instantiate");

    const auto screen = DefaultScreen (display);
    const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow (display, window);
    XFlush (display);

    const LV2_Feature accessFeature { LV2_INSTANCE_ACCESS_URI, instance };
    const LV2_Feature parentFeature { LV2_UI__parent, (void*) window };
    const LV2_Feature* uiFeatures[] { &mapFeature, &accessFeature, &parentFeature, nullptr };
    const auto open = [&]
    {
        LV2UI_Widget widget = nullptr;
        return ui->instantiate (ui, argv[2], "", writeToPort, nullptr, &widget, uiFeatures);
    };

    auto* first = open();
    if (first == nullptr)
        return failed ("the first editor did not open");
    idleFor (*ui, first, 300);

    // A second editor on the same instance: its own, or refused.
    if (auto* second = open())
    {
        std::puts ("a second editor opened beside the first");
        idleFor (*ui, second, 300);
        ui->cleanup (second);
    }
    else
    {
        std::puts ("a second editor was refused");
    }

    // The first is whole: it goes on drawing, then closes; a new one opens as the first did.
    idleFor (*ui, first, 300);
    ui->cleanup (first);

    auto* again = open();
    if (again == nullptr)
        return failed ("no editor opened after the first closed");
    idleFor (*ui, again, 300);
    ui->cleanup (again);

    plugin->cleanup (instance);
    XDestroyWindow (display, window);
    XCloseDisplay (display);
    dlclose (library);
    std::printf ("%d X errors noted\n", xErrors);
    std::puts ("every editor closed whole");
    return 0;
}
