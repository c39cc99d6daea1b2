#pragma once
// The models of the player, fans, goal, switches and sky.

#include <string>

#include "tools/content/ContentModel.h"
#include "tools/content/Palette.h"

namespace tools {

// Size numbers the game's rules depend on.
constexpr float kHitBoxRadius = 3.0f;    // fans capture within 3 of their axis
constexpr float kRollerRadius = 0.5f;    // the roller turns 0.5 above the feet
constexpr float kSailBase = 2.1f;        // the sail hangs 2.1 above the kite pole's origin
constexpr float kWindSegment = 6.8f;     // wind column segments are 6.8 apart
constexpr float kWindRadius = 3.0f;      // and carry within 3 of the axis
constexpr float kButtonTop = 0.6f;       // top of a switch button above its position
constexpr float kSocketTop = 0.35f;      // top of the switch socket
constexpr float kPointerHeight = 3.7f;   // the wind switch's arrow above its position
constexpr float kSkyRadius = 20.0f;      // the game scales the sky by 50
constexpr float kGoalTapeRadius = 3.3f;  // the goal's tape turns around the goal point
constexpr float kGoalTapeHeight = 0.6f;  // and rises this far above it
constexpr float kBodyHeight = 1.3f;      // the rig's ball: its centre above the feet
constexpr float kBodyRadius = 0.7f;      // and its radius

ContentModel PlayerHitBoxModel(const Palette& p);
ContentModel PlayerBallModel(const Palette& p);
ContentModel RollerModel(const Palette& p);
ContentModel BoltModel(const Palette& p);
ContentModel KitePoleModel(const Palette& p);
ContentModel KiteSailModel(const Palette& p);
ContentModel WeathercockModel(const Palette& p);

ContentModel FanBladesModel(const Palette& p);
ContentModel FanFrameModel(const Palette& p);
ContentModel FanHitboxModel(const Palette& p);
// One segment of a wind column along +z, textured with `texture`.
ContentModel TornadoModel(const std::string& texture, float radius);

ContentModel GoalModel(const Palette& p);
ContentModel GoalTapeModel();

ContentModel SwitchBaseModel(const Palette& p);
ContentModel SwitchButtonModel(const Palette& p, bool on);
ContentModel PointerModel();
ContentModel PointerLightModel();

ContentModel SkyModel(const std::string& texture);

// Pieces the maps reuse.
void BuildFanBlades(ContentModel& model, ContentNode& node, const Palette& p,
                    const fw::float4x4& place);
void BuildFanFrame(ContentModel& model, ContentNode& node, const Palette& p,
                   const fw::float4x4& place);

}  // namespace tools
