/*
 * Starts the program from its command line: options first, then the folder holding the game's
 * data, then a stage listing, a check of a kept run, or the game itself. The number of stages read
 * from that data gates everything after it, so the folder has to be settled first. Input scripts,
 * recordings and generated input are attached to the shared input object before the application
 * gets its options and runs. Bad arguments and unusable script or recording files end with 2,
 * missing stages with 1.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/C_Application.h"
#include "app/FwMessages.h"
#include "app/FwVerify.h"
#include "game/scenes/C_RoutePlayer.h"
#include "game/stage/C_LevelReader.h"
#include "platform/FwDataSearch.h"
#include "platform/FwInput.h"
#include "platform/FwPath.h"
#include "platform/FwRandomInput.h"
#include "platform/FwWindow.h"

int main(int argc, char** argv)
{
    fw::FwRunOptions options;
    std::string error;
    if (!fw::ParseRunOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "breeze-rig: %s\n%s", error.c_str(), fw::RunOptionsUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(fw::RunOptionsHelp(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("breeze-rig %s\n", BREEZE_VERSION);
        return 0;
    }
    // Kept for the message shown when no stage is found, which is given the folders looked in.
    std::vector<std::string> searched;
    if (!options.dataFolder.empty()) {
        fw::FwDataFolder() = options.dataFolder;
        searched.push_back(options.dataFolder);
    } else {
        std::error_code ec;
        const std::string working = std::filesystem::current_path(ec).string();
        searched = fw::FwDataCandidates(fw::FwExecutableFolder(), BREEZE_INSTALLED_DATA, working);
        // The search runs on the full list; the loop below then keeps the first of each folder, so
        // A, B, A becomes A, B.
        const std::string found = fw::FwFindDataFolder(searched);
        // Started in the program's folder, two candidates are one folder.
        for (auto i = searched.begin(); i != searched.end();)
            i = std::find(searched.begin(), i, *i) != i ? searched.erase(i) : i + 1;
        // The working folder's own Data/ is what relative paths read anyway.
        if (found != working + "/Data") fw::FwDataFolder() = found;
    }
    // Without a stage to play the game would show a grey title and an empty stage.
    std::vector<std::string> warnings;
    const int stages = static_cast<int>(fw::ReadLevelNames(warnings).size());
    if (stages == 0) {
        const fw::FwMessage message = fw::FwNoDataMessage(fw::FwPlayerLanguage(), searched);
        fw::FwShowMessageBox(message.caption, message.text);
        return 1;
    }
    // The upper bound is known only once the stage names are read, so this check waits until here.
    if (options.firstLevel > stages) {
        std::fprintf(stderr, "breeze-rig: --level needs a stage from 1 to %d, not %d\n%s", stages,
                     options.firstLevel, fw::RunOptionsUsage());
        return 2;
    }
    // Listing and verifying both return before any script, recording or generated source is
    // attached.
    if (options.listStages) return fw::FwListStages();
    if (!options.verifyPath.empty()) return fw::FwVerifyRun(options);
    if (!options.inputPath.empty()) {
        std::vector<fw::FwInputEvent> events;
        if (!fw::LoadInputScript(options.inputPath, events, error)) {
            std::fprintf(stderr, "breeze-rig: %s\n", error.c_str());
            return 2;
        }
        fw::GetInput().UseScript(std::move(events));
    }
    if (!options.recordPath.empty() && !fw::GetInput().StartRecording(options.recordPath)) {
        std::fprintf(stderr, "breeze-rig: %s: cannot write the recording\n",
                     options.recordPath.c_str());
        return 2;
    }
    // Static: in a browser main returns while the game plays on.
    static fw::C_RoutePlayer routePlayer(options.autoplayLoop);
    if (options.autoplay) fw::GetInput().UseSource(&routePlayer);
    // A negative seed means no random input; max keeps -1 from becoming 18446744073709551615 in
    // the unsigned cast.
    static fw::FwRandomInput randomInput(
        static_cast<uint64_t>(std::max<int64_t>(options.randomSeed, 0)));
    if (options.randomSeed >= 0) fw::GetInput().UseSource(&randomInput);
    fw::C_Application* app = fw::GetApplication();
    app->SetOptions(options);
    return app->Run();
}
