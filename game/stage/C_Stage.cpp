/*
 * Builds one level, animates its goal and title, and draws it. BuildObjects fills objects and
 * kindOf in step, index for index, then links the objects and derives collideOrder, which points
 * into objects without owning anything. Update moves the goal's matrices on by one step, and the
 * drawing methods only read them. DrawObjects draws in two passes with the goal's light set up
 * between them, and DrawOverlay is a separate call that Draw does not make.
 */
#include "game/stage/C_Stage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

#include "assets/FwGameSystem.h"
#include "game/stage/C_LevelReader.h"
#include "game/stage/C_Ripple.h"
#include "game/stage/C_StageObjectKinds.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "math/FwTrig.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"

namespace fw {

namespace {

constexpr float kTapeAlpha = 0.7f;
constexpr float3 kGoalLightColour{3.0f, 3.0f, 1.0f};
constexpr float kGoalLightRadius = 13.0f;
constexpr float kGoalLightHeight = 10.0f;
// The map's depth goes down first only in a world drawn at least this large.
constexpr float kDepthFirstScale = 0.85f;

}  // namespace

C_Stage::C_Stage(int number) : levelNumber(number)
{
    const C_LevelData level = ReadLevel(number);
    BuildObjects(level);

    FwGameSystem* system = GetGameSystem();
    mapModel = system->GetModel(LevelMapPath(number));
    playerStart = level.playerStart;
    goalPosition = level.goal;
    deathLine = level.deathLine;
    windNo = level.windNo;

    goalModel = system->GetModel("Data/Model/Goal/Goal.gltf");
    goalFanModel = system->GetModel("Data/Model/Fan/Fan/fan.gltf");
    goalTornadoModel = system->GetModel("Data/Model/Goal/Tornado/GoalTornado.gltf");
    // The model is turned upright about its own origin before it is moved to the goal; the other
    // order would swing it around the world's origin. Row 3 holds the translation, so the next
    // line lowers the fan by 1.
    goalFanWorld = float4x4::RotationX(90 * kDegToRad) * float4x4::Translation(goalPosition);
    goalFanWorld[3][1] -= 1.0f;
    goalTornadoWorld = float4x4::RotationX(-90 * kDegToRad) * float4x4::Translation(goalPosition);
    goalTapeModel = system->GetModel("Data/Model/Goal/GoalTape/goalTape.gltf");
    tapeWorld = rippleWorld = float4x4::Translation(goalPosition);

    stageTitleTexture = system->GetTexture(StageTitlePath(number));
    stageTexture = system->GetTexture(StagePath(number));

    goalSoundEffect = system->GetSoundEffect("Data/Sound/Fan/FanSound.wav");
    goalSound = goalSoundEffect->CreateInstance(true);
    if (goalSound) {
        goalSound->SetCurveDistanceScaler(2.0f);
        goalSound->Play3D(goalPosition, true, true);
    }
}

void C_Stage::BuildObjects(const C_LevelData& level)
{
    // Where each kind's objects begin in the list, for the links between objects.
    std::map<std::string, std::pair<size_t, size_t>> spans;
    for (const C_StageObjectKind& kind : StageObjectKinds()) {
        const size_t first = objects.size();
        kind.build(level, objects);
        // resize fills only the new entries, so each object gets the kind that just built it.
        // ObjectsOf compares these addresses, so the table's entries must stay where they are.
        kindOf.resize(objects.size(), &kind);
        spans[kind.name] = {first, objects.size()};
    }
    // An index is relative to its kind. With a span of 5 to 8, index 2 finds object 7, while index
    // 3 gives null instead of the next kind's first object.
    const C_FindObject find = [&](const C_ObjectId& id) -> C_StageObject* {
        const auto span = spans.find(id.kind);
        if (span == spans.end() || id.index < 0) return nullptr;
        const size_t at = span->second.first + static_cast<size_t>(id.index);
        return at < span->second.second ? objects[at].get() : nullptr;
    };
    // Linking waits until all kinds are built, because a link may name an object of a kind further
    // down the table.
    for (const C_StageObjectKind& kind : StageObjectKinds())
        if (kind.link) kind.link(level, find);

    std::vector<size_t> order(objects.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The stable sort keeps objects of equal rank in the order they were built.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return kindOf[a]->collideRank < kindOf[b]->collideRank;
    });
    for (size_t i : order) collideOrder.push_back(objects[i].get());
}

std::vector<C_StageObject*> C_Stage::ObjectsOf(const C_StageObjectKind& kind) const
{
    std::vector<C_StageObject*> out;
    for (size_t i = 0; i < objects.size(); ++i)
        if (kindOf[i] == &kind) out.push_back(objects[i].get());
    return out;
}

// Names are compared by content, and an unknown one gives an empty list.
std::vector<C_StageObject*> C_Stage::ObjectsOf(const char* kindName) const
{
    for (const C_StageObjectKind& kind : StageObjectKinds())
        if (std::strcmp(kind.name, kindName) == 0) return ObjectsOf(kind);
    return {};
}

C_Stage::~C_Stage()
{
    // Objects go before the stage's own sounds, as they always did.
    collideOrder.clear();
    objects.clear();
    // The sound manager holds looping sounds until they stop.
    if (goalSound) goalSound->Stop();
}

void C_Stage::Update()
{
    // Alpha climbs past 1 to 1.5 before it falls, which keeps it at 1 or more for about 100
    // updates, 50 up and 50 down.
    if (titleFadingIn) {
        titleAlpha += 0.01f;
        if (titleAlpha >= 1.5f) titleFadingIn = false;
    } else {
        titleAlpha -= 0.01f;
    }

    const float4x4 turn = float4x4::RotationY(1 * kDegToRad);
    // With the turn on the left, the tape rotates about its own axis and keeps its position.
    tapeWorld = turn * tapeWorld;
    // The ripple is rebuilt from the tape each update, so its spread comes from rippleScale alone
    // and does not build up. This must come before the bob is added, or the ripple would get it
    // twice.
    rippleWorld = turn * StepRipple(rippleScale, rippleFrame, rippleCountdown) * tapeWorld;

    // The bob is added to a position that persists, so it acts as a speed. At 2 degrees an update
    // the sine cancels out over 180 updates, and the tape swings about 4.6 units from lowest to
    // highest.
    const float bob = 0.08f * FwSin(bobAngle * kDegToRad);
    rippleWorld[3][1] += bob;
    tapeWorld[3][1] += bob;
    bobAngle += 2;

    // The constructor stood both models up, so their own z axis is vertical here. The fan makes a
    // full turn in 12 updates, the column in 36.
    goalFanWorld = float4x4::RotationZ(-30 * kDegToRad) * goalFanWorld;
    goalTornadoWorld = float4x4::RotationZ(10 * kDegToRad) * goalTornadoWorld;
    goalTornadoUV.x += 0.04f;
    if (goalSound) goalSound->Apply3D();
}

void C_Stage::Draw()
{
    DrawMap();
    DrawObjects();
}

void C_Stage::DrawMap()
{
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    shader.SetToDevice();
    shader.m_worldMatrix = float4x4::Identity();
    // Depth first: where the map hides its own parts, only the part in front is shaded. It
    // pays where pixels cost more than triangles, so not in a world drawn much smaller.
    if (GetDirect3D()->WorldScale() >= kDepthFirstScale) shader.DrawDepth(mapModel);
    shader.DrawModel(mapModel);
}

void C_Stage::DrawObjects()
{
    FwShaderManager* shaders = GetShaderManager();
    shaders->m_modelShader.SetToDevice();
    // Objects whose kind has inGoalLight wait for the second loop, after the light has been
    // written.
    for (size_t i = 0; i < objects.size(); ++i)
        if (!kindOf[i]->inGoalLight) objects[i]->Draw();
    DrawGoal();

    shaders->ClearPointLights();
    shaders->AddPointLight(kGoalLightColour, kGoalLightRadius,
                           {goalPosition.x, goalPosition.y + kGoalLightHeight, goalPosition.z});
    shaders->WriteLight();

    for (size_t i = 0; i < objects.size(); ++i)
        if (kindOf[i]->inGoalLight) objects[i]->Draw();
    // The column comes last because it leaves no depth behind: a solid object drawn later could
    // paint over it even from further away.
    DrawGoalColumn();
}

void C_Stage::DrawGoal()
{
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    shader.m_worldMatrix = float4x4::Translation(goalPosition);
    shader.DrawModel(goalModel);
    shader.m_worldMatrix = goalFanWorld;
    shader.DrawModel(goalFanModel);
    shader.SetLightEnable(0);
    shader.m_worldMatrix = tapeWorld;
    shader.DrawModel(goalTapeModel, kTapeAlpha);
    shader.m_worldMatrix = rippleWorld;
    // The cast avoids an integer division, which would give 0 for every count below 70. Opacity
    // falls from 70/70 after a restart to 1/70 just before the next.
    shader.DrawModel(goalTapeModel, static_cast<float>(rippleCountdown) / kRipplePeriod);
    shader.SetLightEnable(1);
}

void C_Stage::DrawGoalColumn()
{
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    shader.SetUVOffset(goalTornadoUV);
    glow.Begin();
    for (int i = 0; i < kGoalSegments; ++i) {
        // Segment 3 is 1.3 times as wide as the first and sits 20.4 along the column's own z axis,
        // which goalTornadoWorld then points upwards.
        const float s = 1 + 0.1f * static_cast<float>(i);
        shader.m_worldMatrix = float4x4::Scale(s, s, 1) *
                               float4x4::Translation(0, 0, 6.8f * static_cast<float>(i)) *
                               goalTornadoWorld;
        shader.DrawModel(goalTornadoModel, 1.0f);
    }
    glow.End(true);
}

void C_Stage::DrawOverlay()
{
    // Past its fade the overlay is fully transparent for the rest of the level.
    if (titleAlpha <= 0) return;
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    const float4 colour{1, 1, 1, titleAlpha};
    sprite.Begin(false, true);
    if (stageTitleTexture) {
        sprite.SetTransform(overlayTransform);
        sprite.DrawTexture(stageTitleTexture, 0, 0, 340, 100, SpriteRect{0, 0, 340, 100}, colour,
                           {0.5f, 0.5f});
    }
    if (stageTexture) {
        // The shift is made on a copy, so overlayTransform stays the same from frame to frame.
        float4x4 above = overlayTransform;
        above[3][1] += 60.0f;
        sprite.SetTransform(above);
        sprite.DrawTexture(stageTexture, 0, 0, 270, 100, SpriteRect{0, 0, 270, 100}, colour,
                           {0.5f, 0.5f});
    }
    sprite.End();
}

bool C_Stage::IsInGoal(float3 position) const
{
    // The point tested lies 3 above the given position. Below the goal's centre it must be within
    // a sphere of radius 3.
    const float3 d = float3{position.x, position.y + 3.0f, position.z} - goalPosition;
    if (d.y < 0) return Length(d) < 3.0f;
    // Level with the centre or above it, removing the height leaves the squared horizontal
    // distance, so the goal is an endless upright cylinder of radius 3. For d = (2, 13, 0), 173 -
    // 169 = 4 is below 9, which counts as inside.
    return Dot(d, d) - d.y * d.y < 9.0f;
}

}  // namespace fw
