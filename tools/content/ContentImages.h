#pragma once
// The game's 2D images and the textures of its models.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/Image.h"

namespace tools {

// Sizes at which the game draws them.
constexpr int kTitleW = 1056, kTitleH = 145;
constexpr int kPressSpaceW = 486, kPressSpaceH = 65;  // drawn 482 wide on the title
constexpr int kStageTitleW = 340, kStageTitleH = 100;
constexpr int kStageW = 270, kStageH = 100;
constexpr int kLimitBarSize = 100;
// The game draws StageCleared.png from this source rectangle.
constexpr int kClearedX = 650, kClearedY = 800, kClearedW = 1280, kClearedH = 720;

Image TitleImage(const std::string& text);
Image PressSpaceImage(const std::string& text);
Image BlackImage();
// The banner as the game shows it, and the file with it at the source rectangle.
Image StageClearedImage(const std::string& text);
std::vector<uint8_t> StageClearedPng(const std::string& text);
Image StageTitleImage(const std::string& name);
Image StageLabelImage(const std::string& label);
Image LimitBarImage();
// Menus: a soft panel and the selected row's bar, drawn stretched with their corners kept.
Image MenuPanelImage();
Image MenuRowImage();
Image ShadowImage();
Image WindStreakImage();

// Model textures.
Image SkyImage();
// strength scales the opacity: the goal's column stacks 20 wide segments.
Image TornadoImage(Rgba tint, uint32_t seed, float strength);
Image GoalTapeImage();
Image TileImage();

}  // namespace tools
