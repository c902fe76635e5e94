/*
 * Keeps a target untouched until its replacement is complete. Close or flush the stream from
 * createStream() before commit(), or the moved file may still lack buffered bytes.
 */
#include "PendingFile.h"

#include "RenderError.h"

namespace Renderer
{
    PendingFile::PendingFile (const juce::File& targetFile) : target (targetFile), temporary (targetFile)
    {
        if (target.isDirectory())
            throw fileError ("cannot write " + target.getFullPathName() + ": it is a folder");
    }

    std::unique_ptr<juce::FileOutputStream> PendingFile::createStream() const
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

        // The message names the target, since the user never chose the temporary file's name.
        if (! stream->openedOk())
            throw fileError ("cannot write " + target.getFullPathName() + ": " + stream->getStatus().getErrorMessage());

        return stream;
    }

    void PendingFile::commit()
    {
        if (! temporary.overwriteTargetFileWithTemporary())
            throw fileError ("cannot move the finished file into place at " + target.getFullPathName());
    }
}
