#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Renderer
{
    /** Runs kestrel-render with the arguments that follow the program name and returns its exit
        code. Results and the closing summary go to out; warnings, errors and the progress bar (when
        showProgress is set, for a terminal) go to err. */
    int runRenderCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool showProgress);
}
