/*
 * Runs one breeze-tool subcommand: main looks up the first argument among the names in
 * ToolCommands and returns that command's exit code, or prints the usage and returns 2.
 */
#include <cstdio>
#include <cstring>

#include "tools/ToolCommand.h"

namespace tools {
std::vector<ToolCommand>& ToolCommands()
{
    // A function-local static is built on first call, so the list is ready even for callers that
    // run during static initialisation.
    static std::vector<ToolCommand> commands;
    return commands;
}
}  // namespace tools

static void PrintUsage()
{
    std::fprintf(stderr, "usage: breeze-tool COMMAND [ARGS]\n");
    for (const auto& c : tools::ToolCommands()) std::fprintf(stderr, "  %s\n", c.usage);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    for (const auto& c : tools::ToolCommands())
        if (std::strcmp(c.name, argv[1]) == 0) return c.run({argv + 2, argv + argc});
    std::fprintf(stderr, "breeze-tool: unknown command '%s'\n", argv[1]);
    PrintUsage();
    return 2;
}
