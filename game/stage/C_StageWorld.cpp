/*
 * Moves the rig through a frame and keeps what drawing and the trace need afterwards. MoveRig runs
 * objects, wind and map in turn, and CollideWithObjects then works with the same ray caster. That
 * caster's last ground distance links the passes: it sets the shadow's height and decides whether
 * the shadow is drawn.
 */
#include "game/stage/C_StageWorld.h"

#include <optional>
#include <vector>

#include "app/FwTrace.h"
#include "game/player/C_Player.h"
#include "game/player/C_RayCaster.h"
#include "game/stage/C_Shadow.h"
#include "game/stage/C_Stage.h"
#include "game/stage/C_StageObjectKinds.h"
#include "game/stage/C_WindManager.h"

namespace fw {

C_StageWorld::C_StageWorld(C_Random& random)
    : wind(std::make_unique<C_WindManager>(random)),
      shadow(std::make_unique<C_Shadow>()),
      rays(std::make_unique<C_RayCaster>())
{
}

C_StageWorld::~C_StageWorld() = default;

void C_StageWorld::MoveRig(C_Stage& stage, C_Player& player)
{
    // StartStage is given no stage, so it only sets the flag and the direction is read here, once
    // per start.
    if (windDirty) {
        wind->SetDirection(stage.WindNo());
        windDirty = false;
    }
    C_StageContext context{player, *wind};
    const auto& objects = stage.Objects();
    for (const auto& o : objects) o->Step(context);
    for (const auto& o : objects) o->Push(player);
    wind->UpdateStreaks();
    wind->Spawn(player.Position());
    // A gliding rig is lifted by the stage wind only inside the first wind column.
    std::optional<bool> inWind;
    // The test is for an answer, not for true: if the first column says false and the second true,
    // the rig counts as outside.
    for (const auto& o : objects)
        if ((inWind = o->RigInWind())) break;
    player.ApplyWind(wind->WindForce(), inWind.value_or(false));
    CollideWithMap(stage, player);
}

void C_StageWorld::CollideWithMap(C_Stage& stage, C_Player& player)
{
    const FwModel& map = *stage.MapModel();
    player.ApplyWallPush(
        rays->WallProbe(player.WorldMatrix(), player.Heading(), map, stage.MapWorld()));
    // The probe's distance is measured from 1.4 above the feet as they were before the
    // ground lifted them, so the shadow is placed from there: 0.02 above the ground.
    const float3 probed = player.Position();
    player.GroundContact(rays->GroundProbe(probed, map, stage.MapWorld()));
    float3 at = player.Position();
    // With the feet at 2.0 and ground at 1.9 the distance is 1.5, so the shadow lies at 2.0 - (1.5
    // - 1.42) = 1.92.
    at.y = static_cast<float>(static_cast<double>(probed.y) -
                              (static_cast<double>(rays->LastGroundDistance()) - 1.42));
    shadow->SetPosition(at);
}

void C_StageWorld::CollideWithObjects(C_Stage& stage, C_Player& player)
{
    for (C_StageObject* o : stage.CollideOrder()) o->Collide(player, *rays);
}

// A negative distance means no ground was hit; the shadow's height is then meaningless, so it is
// not drawn.
bool C_StageWorld::GroundFound() const { return rays->LastGroundDistance() >= 0; }

void C_StageWorld::DrawShadowAndStreaks()
{
    if (GroundFound()) shadow->Draw();
    wind->DrawStreaks();
}

void C_StageWorld::WriteTrace(FwTraceRecord& record, const C_Stage* stage) const
{
    record.Add("wind", wind->Direction());
    record.Add("streaks", static_cast<int>(wind->StreakCount()));
    // Without a stage each traced kind still gets its key, with an empty list.
    for (const C_StageObjectKind& kind : StageObjectKinds()) {
        if (!kind.traceKey) continue;
        std::vector<bool> values;
        if (stage)
            for (const C_StageObject* o : stage->ObjectsOf(kind)) values.push_back(o->TraceValue());
        record.Add(kind.traceKey, values);
    }
}

}  // namespace fw
