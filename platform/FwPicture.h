#pragma once
// The game's picture: the world and every 2D layer are laid out on these pixels, whatever
// size the window or canvas has (it is scaled to fit, with black bars).

namespace fw {

constexpr int kPictureWidth = 1280;
constexpr int kPictureHeight = 720;
constexpr float kPictureAspect = static_cast<float>(kPictureWidth) / kPictureHeight;

}  // namespace fw
