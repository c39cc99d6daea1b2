// build-data: writes Data/ from content/.
#include <cstdio>

#include "tools/ToolCommand.h"
#include "tools/content/DataBuilder.h"

namespace tools {
namespace {

// Returns 2 for a bad argument, before anything is built, and 1 with BuildData's own message when
// the build fails.
int RunBuildData(const std::vector<std::string>& args)
{
    DataBuildOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option needs its value after it: a trailing --out falls through to the
        // unknown-argument error.
        if (args[i] == "--content" && i + 1 < args.size()) {
            options.contentDir = args[++i];
        } else if (args[i] == "--out" && i + 1 < args.size()) {
            options.outDir = args[++i];
        } else {
            std::fprintf(stderr, "build-data: unknown argument '%s'\n", args[i].c_str());
            return 2;
        }
    }
    std::string error;
    if (!BuildData(options, error)) {
        std::fprintf(stderr, "build-data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The constructor runs during static initialisation and adds the command to ToolCommands().
ToolCommandRegistration registration("build-data", "build-data [--content DIR] [--out DIR]",
                                     RunBuildData);

}  // namespace
}  // namespace tools
