// check-stages: what the content tool can tell is wrong with the stages it builds.
#include <cstdio>

#include "tools/ToolCommand.h"
#include "tools/content/LevelSource.h"
#include "tools/content/Palette.h"
#include "tools/content/StageChecks.h"

namespace tools {
namespace {

int RunCheckStages(const std::vector<std::string>& args)
{
    std::string content = "content";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content" && i + 1 < args.size()) {
            content = args[++i];
        } else {
            std::fprintf(stderr, "check-stages: unknown argument '%s'\n", args[i].c_str());
            return 2;
        }
    }
    Palette palette;
    std::vector<LevelSource> levels;
    std::string error;
    if (!palette.Load(content + "/palette.txt", error) ||
        !LoadLevelList(content + "/levels", levels, error)) {
        std::fprintf(stderr, "check-stages: %s\n", error.c_str());
        return 2;
    }
    size_t count = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        std::vector<StageProblem> problems;
        if (!CheckStage(levels[i], palette, i == 0, problems, error)) {
            std::fprintf(stderr, "check-stages: %s\n", error.c_str());
            return 2;
        }
        for (const auto& p : problems)
            std::printf("%s:%d: %s\n", p.file.c_str(), p.line, p.what.c_str());
        count += problems.size();
    }
    if (count == 0) return 0;
    std::fprintf(stderr, "check-stages: %zu problems in %zu stages\n", count, levels.size());
    return 1;
}

ToolCommandRegistration registration("check-stages", "check-stages [--content DIR]",
                                     RunCheckStages);

}  // namespace
}  // namespace tools
