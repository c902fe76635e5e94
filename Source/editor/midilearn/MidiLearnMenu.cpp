#include "MidiLearnMenu.h"

MidiLearnMenu::MidiLearnMenu (MidiLearn& learnt, const juce::String& id) : midiLearn (learnt), parameterID (id)
{}

void MidiLearnMenu::addItemsTo (juce::PopupMenu& menu) const
{
    // The items act when chosen, on what holds then: the menu closes with its control, and the
    // processor outlives every control.
    auto& learn = midiLearn;
    const auto id = parameterID;

    menu.addItem ("Learn MIDI controller", true, learn.isLearning (id),
                  [&learn, id]
                  {
                      if (learn.isLearning (id))
                          learn.stopLearning();
                      else
                          learn.learn (id);
                  });

    if (const auto source = learn.sourceOf (id))
    {
        const auto kind = source->kind == MidiAssignments::Source::Kind::controller ? "MIDI controller " : "MIDI note ";
        menu.addItem (kind + juce::String (source->number), false, false, [] {});
        menu.addItem ("Forget MIDI controller", [&learn, id] { learn.forget (id); });
    }
}

juce::PopupMenu MidiLearnMenu::create() const
{
    juce::PopupMenu menu;
    addItemsTo (menu);
    return menu;
}
