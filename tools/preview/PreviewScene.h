#pragma once
// Headless rendering of models with the game's model shader and scene light,
// over the title's grey background, for looking at content without playing.

#include <functional>
#include <string>
#include <vector>

#include "math/FwMath.h"

namespace tools {

struct PreviewItem {
    std::string model;
    fw::float4x4 world;
    float alpha = 1;
    bool unlit = false;
    bool additive = false;  // glowing parts: added, depth not written
};

struct PreviewCamera {
    fw::float3 eye{0, 5, -15};
    fw::float3 target{0, 0, 0};
};

// Items as the game places them.
void AddLevelItems(int level, std::vector<PreviewItem>& items);
void AddPlayerItems(fw::float3 feet, bool kiteOpen, std::vector<PreviewItem>& items);
void AddSkyItem(std::vector<PreviewItem>& items);
// A fan without wind, as on the title.
void AddFanItems(fw::float3 position, float yaw, float pitch, std::vector<PreviewItem>& items);

class PreviewScene {
public:
    // Opens an offscreen 1280 x 720 window with the game's device and shaders.
    bool Init(std::string& error);
    // Draws opaque items first, then drawMore (objects that draw themselves), then the
    // glowing items, and writes a PNG.
    bool Render(const std::vector<PreviewItem>& items, const PreviewCamera& camera,
                const std::string& outPng, std::string& error,
                const std::function<void()>& drawMore = {});
};

}  // namespace tools
