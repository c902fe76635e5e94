// Renders the editor of a fresh processor to a PNG at 100 %, for the README and for reviews of the look.
//
//   kestrel-snapshot OUTPUT.png

#include "editor/PluginEditor.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: kestrel-snapshot OUTPUT.png\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    PT2399EffectDSMProcessor processor;
    juce::Image snapshot;

    {
        PT2399EffectEditor editor (processor);

        // As the editor looks after its first timer tick.
        if (auto* cpu = dynamic_cast<CpuLoadLabel*> (editor.findChildWithID ("cpu")))
            cpu->showLoad();

        snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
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
