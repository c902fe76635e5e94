// What the editor costs at a zoom: opening it and painting it whole for the first time, at 100 %
// and at 200 %, and dragging the delay knob over its whole travel at 200 % in a freshly opened and
// painted editor, one frame after the other as a drag shows them, with the slowest frame as a
// counter. Each iteration opens a new editor, with none open before it, as a host's first editor
// of the session is. The frames are timed by the message thread's processor time as well, which
// other processes on a shared machine do not lengthen.
//
//   kestrel-editor-bench [GOOGLE BENCHMARK OPTIONS]

#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace
{
    // The knob strips' frame count: one drag step a frame.
    constexpr int knobFrames = 129;

    std::unique_ptr<PT2399EffectEditor> openEditor (PT2399EffectDSMProcessor& processor, int zoomPercent)
    {
        // Whatever zoom this machine's user last chose.
        processor.editorView.zoom.set (zoomPercent);
        return std::make_unique<PT2399EffectEditor> (processor);
    }

    /** The slider of a parameter, at any depth of the editor. */
    juce::Slider* findSlider (juce::Component& parent, const juce::String& parameterID)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && child->getComponentID() == parameterID)
                return slider;

            if (auto* found = findSlider (*child, parameterID))
                return found;
        }

        return nullptr;
    }

    void firstPaint (benchmark::State& state)
    {
        const auto zoomPercent = (int) state.range (0);
        PT2399EffectDSMProcessor processor;

        for (auto _ : state)
        {
            const auto editor = openEditor (processor, zoomPercent);
            benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        }
    }

    /** Seconds of processor time this thread has used. */
    double threadSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    void knobDrag (benchmark::State& state)
    {
        const auto zoomPercent = (int) state.range (0);
        PT2399EffectDSMProcessor processor;
        double slowest = 0.0, slowestWork = 0.0, total = 0.0, totalWork = 0.0;
        int frames = 0;

        for (auto _ : state)
        {
            const auto editor = openEditor (processor, zoomPercent);
            auto& knob = *findSlider (*editor, ParameterIDs::rpin6);
            const auto area = editor->getLocalArea (&knob, knob.getLocalBounds());
            auto dragTime = 0.0;

            // The editor as the host shows it before the drag begins.
            benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));

            // What the host's window repaints as the knob moves on: the knob's area of the editor.
            for (int frame = 0; frame < knobFrames; ++frame)
            {
                const auto start = std::chrono::steady_clock::now();
                const auto startWork = threadSeconds();
                knob.setValue (knob.proportionOfLengthToValue ((double) frame / (knobFrames - 1)));
                benchmark::DoNotOptimize (editor->createComponentSnapshot (area));
                const auto work = threadSeconds() - startWork;
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

                slowest = std::max (slowest, took.count());
                slowestWork = std::max (slowestWork, work);
                dragTime += took.count();
                totalWork += work;
            }

            total += dragTime;
            frames += knobFrames;
            state.SetIterationTime (dragTime);
        }

        state.counters["slowest_frame_ms"] = slowest * 1.0e3;
        state.counters["mean_frame_ms"] = frames > 0 ? total / frames * 1.0e3 : 0.0;
        state.counters["slowest_frame_cpu_ms"] = slowestWork * 1.0e3;
        state.counters["mean_frame_cpu_ms"] = frames > 0 ? totalWork / frames * 1.0e3 : 0.0;
    }
}

BENCHMARK (firstPaint)->Arg (100)->Arg (200)->Iterations (10)->Unit (benchmark::kMillisecond);
BENCHMARK (knobDrag)->Arg (200)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
