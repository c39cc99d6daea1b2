#include "game/stage/C_Fan.h"

#include <algorithm>

#include "assets/FwGameSystem.h"
#include "game/player/C_Player.h"
#include "game/player/C_RayCaster.h"
#include "game/player/RayCast.h"
#include "game/stage/C_LevelData.h"
#include "game/stage/C_Switch.h"
#include "graphics/FwShaderManager.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"

namespace fw {

namespace {

// The column's radius around the axis, and how high above the feet the player is tested.
constexpr float kWindRadius = 3.0f;
constexpr float kPlayerCentre = 3.0f;
constexpr double kSegmentReach = 6.5;
// Straight down is the one direction that lifts a gliding player against its own sink.
constexpr float kDownPitch = 90.0f;
constexpr float kDownPush = 3.35f;
constexpr float kPush = 0.35f;
constexpr int kUpdatesPerSegment = 8;
constexpr float kUVStep = 0.04f;
constexpr float kHumVolume = 1.0f;
constexpr float kTitleHumVolume = 3.0f;
// The column's faces fade out near the eye, so that riding or following it is not a white-out.
// The camera trails the player by about 15: the near side of a ridden column, some 11 away,
// keeps less than half its glow, the far side beyond the player nearly all of it, and walls
// around a camera inside the column none. A column wholly 18 or more away is as designed.
constexpr float kFadeStart = 6.0f;
constexpr float kFadeEnd = 18.0f;

const float4x4& BladeStep()
{
    static const float4x4 m = float4x4::RotationZ(-30.0f * kDegToRad);
    return m;
}

const float4x4& ColumnStep()
{
    static const float4x4 m = float4x4::RotationZ(10.0f * kDegToRad);
    return m;
}

// Segment i sits 6.8 further along the axis, 5 % wider and 0.05 fainter than the one before.
float4x4 SegmentWorld(int i, const float4x4& column)
{
    const float s = static_cast<float>(1.0 + 0.05 * i);
    const float z = static_cast<float>(6.8 * i);
    return float4x4::Scale(s, s, 1) * float4x4::Translation(0, 0, z) * column;
}

float SegmentAlpha(int i) { return static_cast<float>(0.8 - 0.05 * i); }

}  // namespace

C_Fan::C_Fan(float3 position, int length, float yaw, float pitch)
{
    FwGameSystem* system = GetGameSystem();
    tornadoModel = system->GetModel("Data/Model/Fan/Tornado/Tornado.gltf");
    bladesModel = system->GetModel("Data/Model/Fan/Fan/Fan.gltf");
    frameModel = system->GetModel("Data/Model/Fan/FanFrame/FanFrame.gltf");
    hitboxModel = system->GetModel("Data/Model/Fan/FanFrame/FanFrameHitbox.gltf");

    rotation = float4x4::RotationX(pitch * kDegToRad) * float4x4::RotationY(yaw * kDegToRad);
    frameWorld = bladesWorld = tornadoWorld = rotation * float4x4::Translation(position);
    this->pitch = pitch;
    // The column has a flag per segment and one spare for the cursor; the level reader
    // keeps lengths in range, anything else is held to it here.
    this->length = std::clamp(length, 0, kMaxFanLength);

    fanSoundEffect = system->GetSoundEffect("Data/Sound/Fan/FanSound.wav");
    if (fanSoundEffect) fanSound = fanSoundEffect->CreateInstance(true);
    if (fanSound) {
        fanSound->SetCurveDistanceScaler(1.0f);
        fanSound->Play3D(position, true, true);
    }
}

C_Fan::~C_Fan()
{
    if (fanSound) fanSound->Stop();
}

int C_Fan::VisibleSegments() const
{
    return static_cast<int>(std::count(segmentVisible, segmentVisible + length, true));
}

void C_Fan::Update(const FwModel* playerModel, const float4x4& playerWorld, float3 playerPosition)
{
    std::fill(segmentVisible, segmentVisible + length, true);
    windForce = {};
    playerInWind = false;
    TestWind(playerModel, playerWorld, playerPosition);
    SpinBlades();
    SpinColumn();
}

void C_Fan::UpdateSwitched(const FwModel* playerModel, const float4x4& playerWorld,
                           float3 playerPosition, bool switchState)
{
    ++updateCounter;
    if (switchState != lastSwitchState) {
        segmentCursor = 0;
        updateCounter = 1;
    }
    lastSwitchState = switchState;
    if (updateCounter % kUpdatesPerSegment == 0 && segmentCursor < length) ++segmentCursor;
    // The cursor may stand on the spare flag past the column; it is never drawn.
    segmentVisible[segmentCursor] = switchState;
    isOn = switchState;
    if (fanSound) fanSound->SetVolume(isOn ? kHumVolume : 0.0f);
    if (segmentCursor >= length) segmentCursor = 0;

    windForce = {};
    playerInWind = false;
    if (isOn) {
        TestWind(playerModel, playerWorld, playerPosition);
        SpinBlades();
    }
    SpinColumn();
}

void C_Fan::Step(C_StageContext& context)
{
    const C_Player& player = context.player;
    // A fan no switch drives always runs.
    if (driver)
        UpdateSwitched(player.HitBoxModel(), player.WorldMatrix(), player.Position(),
                       driver->IsOn());
    else
        Update(player.HitBoxModel(), player.WorldMatrix(), player.Position());
}

void C_Fan::Push(C_Player& player) { player.FanPush(windForce); }

void C_Fan::Collide(C_Player& player, C_RayCaster& rays)
{
    if (!InReach(player.Position(), bladesWorld)) return;
    player.ApplyWallPush(
        rays.WallProbe(player.WorldMatrix(), player.Heading(), *hitboxModel, bladesWorld));
    player.GroundContact(rays.GroundProbe(player.Position(), *hitboxModel, bladesWorld));
}

bool C_Fan::DriveBy(const C_Switch& s)
{
    driver = &s;
    return true;
}

// The title's hum is placed once, when it starts.
void C_Fan::UpdateTitle()
{
    if (fanSound) fanSound->SetVolume(kTitleHumVolume);
    isOn = true;
    SpinBlades();
}

void C_Fan::TestWind(const FwModel* playerModel, const float4x4& playerWorld, float3 playerPosition)
{
    const float3 fan = frameWorld.Translation();
    const float3 dir = Direction();
    const float3 d =
        float3{playerPosition.x, playerPosition.y + kPlayerCentre, playerPosition.z} - fan;
    const float a = Dot(d, dir);
    // Behind the fan only a small ball around it counts; in front, a cylinder about the axis.
    const bool candidate = a < 0 ? fw::Length(d) < kWindRadius
                                 : Dot(d, d) - a * a / Dot(dir, dir) < kWindRadius * kWindRadius;
    if (!candidate || !playerModel) return;

    float t = 0;
    if (!RayDistanceToModel(*playerModel, playerWorld, fan, dir, t)) return;
    if (length * kSegmentReach < static_cast<double>(t)) return;
    playerInWind = true;
    windForce = dir * (pitch == kDownPitch ? kDownPush : kPush);
}

void C_Fan::SpinBlades() { bladesWorld = BladeStep() * bladesWorld; }

void C_Fan::SpinColumn()
{
    tornadoWorld = ColumnStep() * tornadoWorld;
    tornadoUV.x += kUVStep;
    if (fanSound) fanSound->Apply3D();
}

void C_Fan::Draw()
{
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    shader.SetToDevice();
    shader.m_worldMatrix = bladesWorld;
    shader.DrawModel(bladesModel);
    shader.m_worldMatrix = frameWorld;
    shader.DrawModel(frameModel);
    // Invisible: its alpha of 0 is discarded by the shader's alpha test.
    shader.DrawModel(hitboxModel, 0.0f);

    shader.SetUVOffset(tornadoUV);
    shader.SetNearFade(kFadeStart, kFadeEnd);
    glow.Begin();
    for (int i = 0; i < length; ++i) {
        const float alpha = SegmentAlpha(i);
        // A hidden or fully faded segment cannot show: not drawn at all.
        if (!segmentVisible[i] || alpha <= 0.0f) continue;
        shader.m_worldMatrix = SegmentWorld(i, tornadoWorld);
        shader.DrawModel(tornadoModel, alpha);
    }
    glow.End(true);
    shader.SetNearFade(0, 0);
}

}  // namespace fw
