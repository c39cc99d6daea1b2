#pragma once
// Commands of breeze-tool. Each command file registers itself with a static
// ToolCommandRegistration, so adding a command touches no other file.

#include <string>
#include <vector>

namespace tools {

using ToolFunction = int (*)(const std::vector<std::string>& args);

struct ToolCommand {
    const char* name;
    const char* usage;
    ToolFunction run;
};

std::vector<ToolCommand>& ToolCommands();

struct ToolCommandRegistration {
    ToolCommandRegistration(const char* name, const char* usage, ToolFunction run)
    {
        ToolCommands().push_back({name, usage, run});
    }
};

}  // namespace tools
