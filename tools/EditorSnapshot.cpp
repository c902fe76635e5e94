// Renders the editor of a fresh processor to a PNG, for the README and for reviews of the look: at
// 100 % unless told otherwise, as a screen of that many pixels per pixel of the panel would show it
// (a zoom, a host's or a desktop's scale: all look the same).
//
//   kestrel-snapshot [--scale FACTOR] OUTPUT.png

#include "editor/PluginEditor.h"
#include "editorstate/ZoomSteps.h"
#include "processor/Parameters.h"
#include "text/NumberText.h"

#include <iostream>

namespace
{
    // Up to twice the largest zoom on a desktop scaled twofold.
    constexpr double maxScale = 4.0;

    CpuLoadLabel* findCpuLabel (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* cpu = dynamic_cast<CpuLoadLabel*> (child))
                return cpu;

            if (auto* found = findCpuLabel (*child))
                return found;
        }

        return nullptr;
    }

    int usage()
    {
        std::cerr << "usage: kestrel-snapshot [--scale FACTOR] OUTPUT.png   (FACTOR above 0, up to 4; 2 for 200 %)\n";
        return 2;
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    auto scale = 1.0;

    if (args.size() == 3 && args[0] == "--scale")
    {
        const auto factor = NumberText::finiteNumberFrom (args[1]);

        if (! factor || *factor <= 0.0 || *factor > maxScale)
            return usage();

        scale = *factor;

        args.removeRange (0, 2);
    }

    if (args.size() != 1 || args[0].startsWith ("-"))
        return usage();

    juce::ScopedJuceInitialiser_GUI juce;

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    PT2399EffectDSMProcessor processor;
    juce::Image snapshot;

    {
        // The panel at 100 %, whatever zoom this machine's user last chose; the scale does the rest.
        processor.editorView.zoom.set (ZoomSteps::standard);
        PT2399EffectEditor editor (processor);

        // As the editor looks after its first timer tick.
        if (auto* cpu = findCpuLabel (editor))
            cpu->showLoad();

        snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) scale);
    }

    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (snapshot, out))
    {
        std::cerr << "kestrel-snapshot: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
