#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Renderer
{
    /** A file written under a temporary name beside its target and moved into place by commit(),
        so that the target is never half written. Without a commit, the temporary file goes away. */
    class PendingFile
    {
    public:
        /** Throws a RenderError when the target is a folder. */
        explicit PendingFile (const juce::File& target);

        /** A stream to the temporary file; throws a RenderError when it cannot be opened. */
        std::unique_ptr<juce::FileOutputStream> createStream() const;

        /** Moves the finished file into place; throws a RenderError when that fails. */
        void commit();

        const juce::File& getTarget() const noexcept { return target; }

    private:
        juce::File target;
        juce::TemporaryFile temporary;
    };
}
