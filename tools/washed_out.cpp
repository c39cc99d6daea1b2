// washed-out --trace FILE --shots DIR [--min V] [--json]: how much of each picture is
// washed out to near-white, grouped by the stage the trace says each picture's frame was in.
// The pictures are DIR/N.png for frame N (the game's --screenshot N:DIR/N.png). A pixel is
// washed out when even its darkest channel is at least V (235 of 255 unless told): a white
// haze is, the sky, the clouds' shaded sides and the rig's colours are not.

#include <malloc.h>
#include <stb_image.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/ToolCommand.h"
#include "tools/ToolJson.h"

namespace tools {

namespace {

constexpr int kWashedOutMin = 235;

struct Picture {
    int frame = 0;
    double share = 0;
};

struct Stage {
    std::string name;
    std::vector<Picture> pictures;
};

// The share of pixels whose darkest channel is at least darkest; -1 when the file does not load.
double WashedOutShare(const std::string& png, int darkest)
{
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    if (!pixels) return -1;
    size_t washed = 0;
    const size_t count = static_cast<size_t>(w) * h;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + 3 * i;
        if (std::min({p[0], p[1], p[2]}) >= darkest) ++washed;
    }
    stbi_image_free(pixels);
    return count ? static_cast<double>(washed) / count : 0;
}

// A stage is named by the scene and, in the game, the level: the title before and after the
// game is one group.
std::map<int, std::string> StageOfEachFrame(const std::string& tracePath, std::string& error)
{
    std::map<int, std::string> stages;
    std::ifstream trace(tracePath);
    if (!trace) error = "cannot read " + tracePath;
    for (std::string line; std::getline(trace, line);) {
        const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        if (!record.is_object() || !record["frame"].is_number_integer() ||
            !record["scene"].is_string()) {
            error = tracePath + ": a line without a frame and a scene";
            break;
        }
        std::string name = record["scene"].get<std::string>();
        if (name == "game" && record["level"].is_number_integer())
            name = "stage " + std::to_string(record["level"].get<int>());
        stages[record["frame"].get<int>()] = name;
    }
    return stages;
}

bool FrameOfName(const std::filesystem::path& file, int& frame)
{
    if (file.extension() != ".png") return false;
    const std::string stem = file.stem().string();
    auto [ptr, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), frame);
    return ec == std::errc() && ptr == stem.data() + stem.size();
}

double Mean(const Stage& s)
{
    double sum = 0;
    for (const Picture& p : s.pictures) sum += p.share;
    return s.pictures.empty() ? 0 : sum / s.pictures.size();
}

const Picture& Worst(const Stage& s)
{
    return *std::max_element(s.pictures.begin(), s.pictures.end(),
                             [](const Picture& a, const Picture& b) { return a.share < b.share; });
}

bool ParseArgs(const std::vector<std::string>& args, std::string& tracePath, std::string& shots,
               int& darkest, bool& asJson)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--trace" && hasValue) {
            tracePath = args[++i];
        } else if (args[i] == "--shots" && hasValue) {
            shots = args[++i];
        } else if (args[i] == "--min" && hasValue) {
            const std::string& v = args[++i];
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), darkest);
            if (ec != std::errc() || ptr != v.data() + v.size() || darkest < 0 || darkest > 255)
                return false;
        } else if (args[i] == "--json") {
            asJson = true;
        } else {
            return false;
        }
    }
    std::error_code ec;
    return !tracePath.empty() && std::filesystem::is_directory(shots, ec);
}

int WashedOut(const std::vector<std::string>& args)
{
    std::string tracePath, shots;
    int darkest = kWashedOutMin;
    bool asJson = false;
    if (!ParseArgs(args, tracePath, shots, darkest, asJson)) {
        std::fprintf(stderr,
                     "usage: breeze-tool washed-out --trace FILE --shots DIR [--min V] [--json]\n");
        return 2;
    }
    std::string error;
    const std::map<int, std::string> stageOf = StageOfEachFrame(tracePath, error);
    if (!error.empty()) {
        std::fprintf(stderr, "washed-out: %s\n", error.c_str());
        return 2;
    }

    // Each picture's buffers would otherwise be fresh mappings, faulted in page by page and
    // handed back: kept in the heap and reused, measuring takes a third of the time.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    std::map<int, std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(shots, ec))
        if (int frame = 0; FrameOfName(entry.path(), frame)) files[frame] = entry.path();
    // Stages in the order the game first reaches them.
    std::vector<Stage> stages;
    for (const auto& [frame, path] : files) {
        const auto at = stageOf.find(frame);
        if (at == stageOf.end()) {
            std::fprintf(stderr, "washed-out: frame %d is not in the trace\n", frame);
            return 2;
        }
        const double share = WashedOutShare(path.string(), darkest);
        if (share < 0) {
            std::fprintf(stderr, "washed-out: %s does not load\n", path.c_str());
            return 2;
        }
        auto stage = std::find_if(stages.begin(), stages.end(),
                                  [&](const Stage& s) { return s.name == at->second; });
        if (stage == stages.end()) stage = stages.insert(stages.end(), Stage{at->second, {}});
        stage->pictures.push_back({frame, share});
    }

    if (asJson) {
        json out = {{"darkest_channel_at_least", darkest}, {"stages", json::array()}};
        for (const Stage& s : stages) {
            json pictures = json::array();
            for (const Picture& p : s.pictures)
                pictures.push_back({{"frame", p.frame}, {"share", p.share}});
            out["stages"].push_back({{"stage", s.name},
                                     {"pictures", s.pictures.size()},
                                     {"mean", Mean(s)},
                                     {"worst", Worst(s).share},
                                     {"worst_frame", Worst(s).frame},
                                     {"each", pictures}});
        }
        std::printf("%s\n", out.dump(2).c_str());
        return 0;
    }
    std::printf("washed out: every channel at least %d of 255\n", darkest);
    std::printf("%-10s %8s %7s %7s %7s\n", "stage", "pictures", "mean", "worst", "frame");
    for (const Stage& s : stages)
        std::printf("%-10s %8zu %6.1f%% %6.1f%% %7d\n", s.name.c_str(), s.pictures.size(),
                    100 * Mean(s), 100 * Worst(s).share, Worst(s).frame);
    return 0;
}

const ToolCommandRegistration kRegistration(
    "washed-out", "washed-out --trace FILE --shots DIR [--min V] [--json]", WashedOut);

}  // namespace

}  // namespace tools
