// check-stages: what the content tool can tell is wrong with the stages it builds.
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tools/ToolCommand.h"
#include "tools/content/LevelSource.h"
#include "tools/content/Palette.h"
#include "tools/content/StageChecks.h"

namespace tools {
namespace {

// The frames of each stage in a game's trace (--trace), by stage number; frames of a fall
// are left out (the camera stays behind on purpose).
bool ReadRoutes(const std::string& path, std::map<int, std::vector<RouteFrame>>& routes,
                std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    const auto point = [](const nlohmann::json& v) {
        return fw::float3{v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
    };
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // The false turns parse exceptions off, so bad JSON comes back as a discarded value. A
        // blank line is bad JSON too and ends the read with its line number.
        const nlohmann::json row = nlohmann::json::parse(line, nullptr, false);
        if (row.is_discarded() || !row.is_object()) {
            error = path + ":" + std::to_string(number) + ": not a trace line";
            return false;
        }
        // Skipped before their other fields are read, so a title frame may lack level, eye and
        // pos. A frame without "falling" counts as not falling.
        if (row.value("scene", "") != "game" || row.value("falling", false)) continue;
        try {
            // The first frame of a level creates its entry and later ones follow in file order; a
            // level that was never played gets no entry at all.
            routes[row.at("level").get<int>()].push_back(
                {row.at("frame").get<uint64_t>(), point(row.at("eye")), point(row.at("pos"))});
        } catch (const nlohmann::json::exception&) {
            error = path + ":" + std::to_string(number) + ": a game frame without its level, " +
                    "frame, eye or pos";
            return false;
        }
    }
    return true;
}

// Returns 0 when no stage has a problem, 1 when at least one has, and 2 when the checks could not
// be carried out: a bad argument, an unreadable input or a failing CheckStage.
int RunCheckStages(const std::vector<std::string>& args)
{
    std::string content = "content", trace;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content" && i + 1 < args.size()) {
            content = args[++i];
        } else if (args[i] == "--trace" && i + 1 < args.size()) {
            trace = args[++i];
        } else {
            std::fprintf(stderr, "check-stages: unknown argument '%s'\n", args[i].c_str());
            return 2;
        }
    }
    Palette palette;
    std::vector<LevelSource> levels;
    std::string error;
    // The palette loads first and a failure there skips the levels, so error holds the message of
    // the step that failed.
    if (!palette.Load(content + "/palette.txt", error) ||
        !LoadLevelList(content + "/levels", levels, error)) {
        std::fprintf(stderr, "check-stages: %s\n", error.c_str());
        return 2;
    }
    std::map<int, std::vector<RouteFrame>> routes;
    if (!trace.empty() && !ReadRoutes(trace, routes, error)) {
        std::fprintf(stderr, "check-stages: %s\n", error.c_str());
        return 2;
    }
    size_t count = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        std::vector<StageProblem> problems;
        // The trace numbers levels from 1 and the list counts from 0: levels[0] takes the frames
        // stored under 1.
        const auto route = routes.find(static_cast<int>(i) + 1);
        // The first stage is flagged because the rig starts differently there. A stage without
        // frames, or a run without --trace, gets a null route.
        if (!CheckStage(levels[i], palette, i == 0,
                        route == routes.end() ? nullptr : &route->second, problems, error)) {
            std::fprintf(stderr, "check-stages: %s\n", error.c_str());
            return 2;
        }
        // Problems go to stdout as file:line: what, and the closing count to stderr, so the list
        // can be piped on its own.
        for (const auto& p : problems)
            std::printf("%s:%d: %s\n", p.file.c_str(), p.line, p.what.c_str());
        count += problems.size();
    }
    if (count == 0) return 0;
    std::fprintf(stderr, "check-stages: %zu problems in %zu stages\n", count, levels.size());
    return 1;
}

ToolCommandRegistration registration("check-stages", "check-stages [--content DIR] [--trace FILE]",
                                     RunCheckStages);

}  // namespace
}  // namespace tools
