/*
 * Moves a button by the height in its world matrix, driven by a ray cast down from the rig's feet.
 * The caller keeps the matrix, the last distance and the armed flag between updates.
 */
#include "game/stage/C_Button.h"

#include "game/player/C_Player.h"
#include "game/player/C_RayCaster.h"
#include "game/player/RayCast.h"
#include "game/stage/C_StageObject.h"

namespace fw {

namespace {

constexpr float kRayHeight = 1.0f;   // the ray starts this far above the feet
constexpr double kStandReach = 1.4;  // a hit this close counts as standing on it
constexpr float kSinkStep = 0.1f;
constexpr double kRiseStep = 0.1;
constexpr double kTravel = 0.7;

}  // namespace

bool StepButton(const FwModel& buttonModel, float4x4& buttonWorld, float rest, float3 feet,
                float& pressDistance, bool& armed)
{
    float& y = buttonWorld[3][1];
    // Starting 1 above the feet, a reach of 1.4 accepts a surface up to 0.4 below them.
    const float3 origin{feet.x, feet.y + kRayHeight, feet.z};
    const bool hit =
        RayDistanceToModel(buttonModel, buttonWorld, origin, {0, -1, 0}, pressDistance);
    if (!hit || pressDistance > kStandReach) {
        y = static_cast<float>(y + kRiseStep);
        // Arming waits for the full rise, so stepping off and on again halfway gives no second
        // press.
        if (y > rest) {
            armed = true;
            y = rest;
        }
        return false;
    }
    y -= kSinkStep;
    // With rest at 2 the bottom is 1.3; a rig that stays on holds the button there, and only the
    // first arrival returns true.
    const double bottom = static_cast<double>(rest) - kTravel;
    if (y >= bottom) return false;
    y = static_cast<float>(bottom);
    const bool pressed = armed;
    armed = false;
    return pressed;
}

void StandOnButton(C_Player& player, C_RayCaster& rays, const FwModel& buttonModel,
                   const float4x4& buttonWorld, const FwModel& baseModel, const float4x4& baseWorld)
{
    if (!InReach(player.Position(), buttonWorld)) return;
    player.GroundContact(rays.GroundProbe(player.Position(), buttonModel, buttonWorld));
    player.GroundContact(rays.GroundProbe(player.Position(), baseModel, baseWorld));
}

}  // namespace fw
