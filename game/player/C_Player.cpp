/*
 * Moves, animates, draws and saves the player's rig: a ball on a roller, with a bolt, weathercock
 * and kite above it. Update() runs one frame in a fixed order: gauge, gravity, keys, movement,
 * part matrices, then the vertical step. FanPush(), ApplyWind(), ApplyWallPush() and
 * GroundContact() bring in the surroundings from outside, and share position, verticalSpeed,
 * kiteOpen and movedThisFrame with it. Speeds are per frame, with no time step. SaveMotion() and
 * LoadMotion() carry the whole state, while Pose() keeps just enough to draw the rig elsewhere.
 */
#include "game/player/C_Player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "assets/FwGameSystem.h"
#include "game/player/RayCast.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "math/FwTrig.h"
#include "platform/FwInput.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"

namespace fw {

namespace {

// With the kite shut, a jump rises for 16 frames, from 1.15 down to 0.025 in steps of 0.075, about
// 9.4 units in all.
constexpr float kJumpSpeed = 1.15f;
// Doubles, so the subtraction is done in double and rounded once to float. Making them float could
// shift the rounding and with it later positions.
constexpr double kFallStep = 0.075, kFallLimit = -1.3;
constexpr double kGlideStep = 0.01, kGlideLimit = -0.2;
// Without contact a fall from rest goes -0.075, -0.15, -0.225, so the third frame is the first to
// count as airborne.
constexpr double kAirborneSpeed = -0.16;
constexpr float kMoveSpeed = 0.3f;
constexpr float kTurnStep = 20.0f, kTurnStepFrom = 10.0f;
constexpr float kRollStep = 20.0f;
constexpr float kBoltStep = 0.1f, kBoltTop = 0.7f;
constexpr float kKiteStep = 0.13f, kKiteClosed = 0.1f;
constexpr float kSailStep = 0.09f, kSailRest = 0.1f;
constexpr float kSailBase = 2.1f, kRollerHeight = 0.5f;
constexpr float kRollerVolume = 0.015f, kWindRidingVolume = 0.15f;

std::shared_ptr<FwSoundInstance> MakeInstance(const std::shared_ptr<FwSoundEffect>& effect,
                                              bool use3D)
{
    // A missing effect gives a null instance, and the code that uses the sounds checks for that,
    // so the player works in silence.
    return effect ? effect->CreateInstance(use3D) : nullptr;
}

void SetVolume(const std::shared_ptr<FwSoundInstance>& sound, float volume)
{
    if (sound) sound->SetVolume(volume);
}

// Playing once restarts the sound from its beginning.
void PlayOnce(const std::shared_ptr<FwSoundInstance>& sound)
{
    if (sound) sound->Play(false, true);
}

// arccos of the unit vector's z in degrees, negative towards -x.
float YawOfUnit(float3 n)
{
    // Rounding can push z just past 1, where an arccos has no value, hence the clamp. (1, 0, 0)
    // gives 90 and (-1, 0, 0) gives -90.
    const float yaw = FwAcos(std::clamp(n.z, -1.0f, 1.0f)) * kRadToDeg;
    return n.x < 0 ? -yaw : yaw;
}

// A row of a rotation matrix is where that axis ends up: row 0 is right and row 2 is forward.
float3 Row(const float4x4& m, int row) { return {m[row][0], m[row][1], m[row][2]}; }

}  // namespace

C_Player::C_Player(float3 startPosition) : position(startPosition)
{
    FwGameSystem* system = GetGameSystem();
    hitBoxModel = system->GetModel("Data/Model/Player/PlayerHitBox/PlayerHitBox.gltf");
    ballModel = system->GetModel("Data/Model/Player/PlayerBall/PlayerBall.gltf");
    boltModel = system->GetModel("Data/Model/Player/PlayerBolt/PlayerBolt.gltf");
    kitePoleModel = system->GetModel("Data/Model/Player/PlayerKite/Pole/PlayerKitePole.gltf");
    rollerModel = system->GetModel("Data/Model/Player/PlayerRoller/Roller.gltf");
    kiteSailModel =
        system->GetModel("Data/Model/Player/PlayerKite/Stretch/PlayerKiteStretched.gltf");
    weathercockModel = system->GetModel("Data/Model/Player/PlayerWeathercock/Weathercock.gltf");
    limitBarTexture = system->GetTexture("Data/Texture/Image/LimitBar.png");

    kiteEffect = system->GetSoundEffect("Data/Sound/Kite/KiteSound.wav");
    sounds.kite = MakeInstance(kiteEffect, true);
    if (sounds.kite) sounds.kite->SetCurveDistanceScaler(5.0f);

    landingEffect = system->GetSoundEffect("Data/Sound/Player/JumpingSound.wav");
    sounds.landing = MakeInstance(landingEffect, false);
    SetVolume(sounds.landing, 0.2f);

    jumpEffect = system->GetSoundEffect("Data/Sound/Player/JumpingSound.wav");
    sounds.jump = MakeInstance(jumpEffect, false);
    SetVolume(sounds.jump, 0.3f);

    // The two loops run for the player's whole life; only their volume changes.
    rollerEffect = system->GetSoundEffect("Data/Sound/Player/RollerSound.wav");
    sounds.roller = MakeInstance(rollerEffect, false);
    SetVolume(sounds.roller, 0);
    if (sounds.roller) sounds.roller->Play(true, true);

    windRidingEffect = system->GetSoundEffect("Data/Sound/Player/WindRidingSound.wav");
    sounds.windRiding = MakeInstance(windRidingEffect, false);
    SetVolume(sounds.windRiding, 0);
    if (sounds.windRiding) sounds.windRiding->Play(true, true);

    boostEffect = system->GetSoundEffect("Data/Sound/Player/BoostSound.wav");
    sounds.boost = MakeInstance(boostEffect, false);
    SetVolume(sounds.boost, 0.5f);
}

C_Player::~C_Player()
{
    // The sound manager keeps looping instances alive until they stop, so the loops
    // would outlive the player; one-shots may finish on their own.
    if (sounds.roller) sounds.roller->Stop();
    if (sounds.windRiding) sounds.windRiding->Stop();
}

void C_Player::FanPush(float3 push)
{
    // The flag tells of the latest call only and stays set until the next one, so ApplyWind() must
    // come after the fan's push to see it.
    blownByFan = false;
    // Catches a zero push, and one too small to change the position at all, before it is
    // normalised below.
    if (position + push == position) return;
    if (kiteOpen) {
        position += push;
        // Stops the glide's fall from building up while a fan carries the rig.
        verticalSpeed = 0;
        blownByFan = true;
        // True for a downward push, which pulls the sail inwards. UpdateSail() limits it to -1, or
        // puts it back to rest if the sail is not filling.
        if (position.y > position.y + push.y) sailStretch -= 0.25f;
    }
    TurnTowardsYaw(weathercockRotation, YawOfUnit(Normalize(push)), 10.0f);
}

void C_Player::ApplyWind(float3 wind, bool fanBlowing)
{
    // Kept from the last call, so one change of wind starts one spin. A change during a spin
    // starts no second one.
    windPrevious = windNow;
    windNow = wind;
    if (!weathercockSpinning) {
        const float target = YawOfUnit(Normalize(wind));
        if (!(windPrevious == windNow)) weathercockSpinning = true;
        TurnTowardsYaw(weathercockRotation, target, 3.0f);
    } else {
        // The spin starts fast and slows down: 13 degrees a frame falling to 3.
        const int step = spinCounter * 10 / 60 + 3;
        weathercockRotation =
            weathercockRotation * float4x4::RotationY(static_cast<float>(step) * kDegToRad);
        if (--spinCounter <= 0) {
            weathercockSpinning = false;
            spinCounter = 60;
        }
    }
    // Wind moves the rig only with the kite open. The part added to heading stays there until
    // Move() next normalises it.
    if (!(position + wind == position) && kiteOpen) {
        // A fan's column carries the rig on its own; the stage wind only steers it then.
        if (!fanBlowing && !blownByFan) position += wind;
        heading += wind;
        movedThisFrame = true;
    }
    // Silence is the default each call, so the loop fades out of use without a separate stop.
    SetVolume(sounds.windRiding, 0);
    if ((fanBlowing || blownByFan) && kiteOpen) SetVolume(sounds.windRiding, kWindRidingVolume);
}

void C_Player::ApplyWallPush(float3 push)
{
    // Pushes only a rig that was moved by keys or wind; movedThisFrame keeps its value from the
    // last Update() until then.
    if (movedThisFrame) position += push;
}

void C_Player::GroundContact(float h)
{
    // h is the correction to the height: 0.075 undoes a frame's sinking and -0.05 settles the rig
    // down a little. Ground further below is ignored, so the first 1.15 of a jump is not pulled
    // back.
    if (h <= -0.1) return;
    if (!grounded) PlayOnce(sounds.landing);
    position.y += h;
    verticalSpeed = 0;
    grounded = true;
    // Landing shuts the kite and restarts the sail's delay, so the next flight begins with a slack
    // sail.
    kiteOpen = false;
    sailDelay = sailDelayReset;
}

void C_Player::Update(float cameraYaw)
{
    // Uses grounded as the last contact left it, before gravity can clear it below.
    UpdateGauge();
    SetVolume(sounds.roller, 0);
    // Comes before the keys, so a jump or an opened kite sets the vertical speed last and this
    // frame's gravity does not reduce it.
    ApplyGravity();
    // Taken before this frame's movement. The part matrices and the kite's sound are placed by it,
    // so they all agree on one position.
    world = float4x4::RotationY(yaw * kDegToRad) * float4x4::Translation(position);
    movedThisFrame = false;
    // Without control, gravity, the kite parts and the sail still run; only the keys are left out.
    if (controllable) ReadKeys(cameraYaw);
    if (movedThisFrame) Move();
    UpdateKiteParts();
    UpdateSail();
    if (movedThisFrame) rollAngle += kRollStep;
    // Matrices apply from left to right: the roller spins about its own axle, is lifted to its
    // height and then follows the body.
    rollerMatrix = float4x4::RotationX(rollAngle * kDegToRad) *
                   float4x4::Translation(0, kRollerHeight, 0) * world;
    position.y += verticalSpeed;
}

void C_Player::UpdateGauge()
{
    barAlpha = 0;
    if (!grounded) return;
    barAlpha = 1;
    // Refills only on the ground: from empty to full takes about 40 frames, and the bar is hidden
    // once full.
    gauge = static_cast<float>(static_cast<double>(gauge) + 0.025);
    if (sounds.boost) sounds.boost->Stop();
    if (gauge >= 1) {
        barAlpha = 0;
        gauge = 1;
    }
}

void C_Player::ApplyGravity()
{
    if (!kiteOpen) {
        verticalSpeed = static_cast<float>(verticalSpeed - kFallStep);
        if (verticalSpeed <= kFallLimit) verticalSpeed = static_cast<float>(kFallLimit);
    } else {
        verticalSpeed = static_cast<float>(verticalSpeed - kGlideStep);
        if (verticalSpeed <= kGlideLimit) verticalSpeed = static_cast<float>(kGlideLimit);
    }
    // Standing sinks 0.075 a frame and walking off an edge 0.15 more: still on the ground.
    if (verticalSpeed <= kAirborneSpeed) grounded = false;
}

void C_Player::ReadKeys(float cameraYaw)
{
    const FwInput& input = GetInput();
    // One press acts once: the key must be let go before it counts again. Otherwise holding it
    // would jump and then open and shut the kite on the following frames.
    if (!input.Held(FwAction::Jump)) {
        spaceArmed = true;
    } else if (spaceArmed) {
        PressSpace();
        spaceArmed = false;
    }

    forwardFree = true;
    strafeFree = true;
    const float4x4 camera = float4x4::RotationY(cameraYaw * kDegToRad);
    const float3 forward = Row(camera, 2), right = Row(camera, 0);
    // Keys are added to the heading left from earlier frames, so the direction bends instead of
    // jumping: (0, 0, 1) plus right (1, 0, 0) gives 45 degrees at first. Forward wins over Back,
    // and Left over Right.
    if (input.Held(FwAction::Forward)) {
        heading += forward;
        forwardFree = false;
        movedThisFrame = true;
    } else if (forwardFree && input.Held(FwAction::Back)) {
        heading -= forward;
        forwardFree = false;
        movedThisFrame = true;
    }
    if (strafeFree && input.Held(FwAction::Left)) {
        heading -= right;
        movedThisFrame = true;
        strafeFree = false;
    }
    if (strafeFree && input.Held(FwAction::Right)) {
        heading += right;
        movedThisFrame = true;
        strafeFree = false;
    }
}

void C_Player::PressSpace()
{
    if (grounded) {
        PlayOnce(sounds.jump);
        verticalSpeed = kJumpSpeed;
        grounded = false;
        // A jump ends here, so the same press cannot open the kite. It takes a second press in the
        // air.
        return;
    }
    if (!kiteOpen) {
        kiteOpen = true;
        verticalSpeed = 0;
    } else {
        kiteOpen = false;
        // Shutting the kite in the air restarts the delay, so reopening it at once does not give a
        // full sail.
        sailDelay = sailDelayReset;
    }
    if (sounds.kite) sounds.kite->Play3D(world.Translation(), false, true);
}

void C_Player::Move()
{
    if (grounded) SetVolume(sounds.roller, kRollerVolume);
    const float yawRadians = yaw * kDegToRad;
    const float3 facing = Normalize({FwSin(yawRadians), 0, FwCos(yawRadians)});
    const float3 wanted = Normalize(heading);
    // Rounding may take the product of two unit vectors just past 1, which arccos cannot take.
    const float q = std::clamp(Dot(facing, wanted), -1.0f, 1.0f);
    const float angle = FwAcos(q) * kRadToDeg;
    if (angle > 0) {
        // A large angle turns by a fixed 20 degrees and may overshoot: 12 becomes 8 on the other
        // side, and the next frame closes those 8 exactly.
        const float step = angle >= kTurnStepFrom ? kTurnStep : angle;
        // The cross product points up when the wanted direction lies towards growing yaw, which is
        // from +z to +x.
        if (Normalize(Cross(facing, wanted)).y > 0.9f)
            yaw += step;
        else
            yaw -= step;
    }
    heading = Normalize(heading);
    // The length is always one step, so two keys held together are no faster than one.
    position += heading * kMoveSpeed;
}

void C_Player::UpdateKiteParts()
{
    // The bolt takes about seven frames to rise or sink, and the kite below about the same to open
    // or close.
    if (kiteOpen)
        boltLift = std::min(boltLift + kBoltStep, kBoltTop);
    else
        boltLift = std::max(boltLift - kBoltStep, 0.0f);
    boltMatrix = float4x4::Translation(0, boltLift, 0) * world;
    // Takes only the bolt's place, not its rotation, so the weathercock keeps its own direction
    // while the body turns.
    weathercockMatrix = weathercockRotation * float4x4::Translation(boltMatrix.Translation());

    if (kiteOpen)
        kiteOpenScale = std::min(kiteOpenScale + kKiteStep, 1.0f);
    else
        kiteOpenScale = std::max(kiteOpenScale - kKiteStep, kKiteClosed);
    kitePoleMatrix = float4x4::Scale(kiteOpenScale, 1, kiteOpenScale) * boltMatrix;
    // Stretched before it is lifted, so the stretch works about the sail's own base and does not
    // move that base.
    sailMatrix = float4x4::Scale(1, sailStretch, 1) * float4x4::Translation(0, kSailBase, 0) *
                 kitePoleMatrix;
}

void C_Player::UpdateSail()
{
    // Counts down in every frame, with the kite open or shut, and only a landing or a shut kite
    // sets it back.
    sailDelay -= 1;
    // The sail only fills once the kite has been open for a while since the last landing.
    if (kiteOpen && sailDelay <= 0)
        sailStretch += kSailStep;
    else
        sailStretch = kSailRest;
    // From its rest at 0.1 the sail is full after ten frames. Negative values, down to -1, turn it
    // inside out.
    sailStretch = std::clamp(sailStretch, -1.0f, 1.0f);
}

void C_Player::Draw()
{
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    shader.SetToDevice();
    const std::pair<const FwModel*, const float4x4*> parts[] = {
        {ballModel, &world},
        {rollerModel, &rollerMatrix},
        {boltModel, &boltMatrix},
        {weathercockModel, &weathercockMatrix},
        {kitePoleModel, &kitePoleMatrix},
        {kiteSailModel, &sailMatrix},
    };
    for (const auto& [model, matrix] : parts) {
        // Set for each part before its draw, since all six share one shader.
        shader.m_worldMatrix = *matrix;
        shader.DrawModel(model);
    }
}

void C_Player::DrawOverlay()
{
    FwDirect3D* d3d = GetDirect3D();
    FwGpuContext* context = d3d->m_context.get();
    if (!context) return;
    // Both depth states are made once, on the first frame that has a context, and kept.
    if (!overlayDepth) {
        overlayDepth = d3d->CreateDepthStencilState(true, false);
        sceneDepth = d3d->CreateDepthStencilState(true, true);
    }
    context->SetDepthStencilState(overlayDepth, 0);
    // A bar with no opacity cannot show; the gauge stays full in play, so this is the rule.
    if (barAlpha > 0) {
        FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
        sprite.Begin(false, true);
        // Scaled before it is moved, so the bar shrinks towards its left edge: a gauge of 0.5
        // draws it 50 wide.
        sprite.SetTransform(float4x4::Scale(gauge, 1, 1) * float4x4::Translation(-40, 80, 0));
        sprite.DrawTexture(limitBarTexture, 0, 0, 100, 100, SpriteRect{0, 0, 100, 100},
                           float4{1, 1, 1, barAlpha}, {0, 0});
        sprite.End();
    }
    // Put back for whatever is drawn next, even when the bar was left out.
    context->SetDepthStencilState(sceneDepth, 0);
}

}  // namespace fw

namespace fw {

namespace {

// Flattens each field into floats. The parameters are plain references because VisitMotion() also
// serves Loader, which writes through them.
struct Saver {
    std::vector<float>& out;
    void operator()(float& f) const { out.push_back(f); }
    void operator()(bool& b) const { out.push_back(b ? 1.0f : 0.0f); }
    void operator()(int& i) const { out.push_back(static_cast<float>(i)); }
    void operator()(float3& v) const { out.insert(out.end(), {v.x, v.y, v.z}); }
    void operator()(float4x4& m) const
    {
        for (auto& row : m.m) out.insert(out.end(), row, row + 4);
    }
};

struct Loader {
    const std::vector<float>& in;
    // A reference, so the position moves on even though the visitor's own functions are const.
    size_t& at;
    float Next() const { return in[at++]; }
    void operator()(float& f) const { f = Next(); }
    void operator()(bool& b) const { b = Next() != 0; }
    // A damaged file may hold any number: out of an int's range is no count.
    void operator()(int& i) const { i = static_cast<int>(std::clamp(Next(), -1e6f, 1e6f)); }
    void operator()(float3& v) const
    {
        v.x = Next();
        v.y = Next();
        v.z = Next();
    }
    void operator()(float4x4& m) const
    {
        for (auto& row : m.m)
            for (float& f : row) f = Next();
    }
};

}  // namespace

// The one list of saved fields, used in both directions so that saving and loading cannot
// disagree. Its order is the saved layout: swapping two fields of equal size still passes the
// length test in LoadMotion() but loads each into the other.
template <typename Visit>
void C_Player::VisitMotion(Visit&& v)
{
    v(controllable), v(position), v(world), v(heading), v(yaw), v(verticalSpeed), v(blownByFan);
    v(gauge), v(barAlpha), v(forwardFree), v(strafeFree), v(spaceArmed), v(grounded);
    v(kiteOpen), v(movedThisFrame), v(rollAngle), v(rollerMatrix), v(boltLift), v(boltMatrix);
    v(weathercockMatrix), v(weathercockRotation), v(weathercockSpinning), v(spinCounter);
    v(windNow), v(windPrevious), v(kiteOpenScale), v(kitePoleMatrix), v(sailStretch);
    v(sailMatrix), v(sailDelayReset), v(sailDelay);
}

std::vector<float> C_Player::SaveMotion() const
{
    std::vector<float> out;
    // Saving only reads what the visitor is handed.
    const_cast<C_Player*>(this)->VisitMotion(Saver{out});
    return out;
}

bool C_Player::LoadMotion(const std::vector<float>& motion)
{
    // The expected length comes from a fresh save, so it follows VisitMotion() by itself. A wrong
    // length is refused before any field is touched, and this also keeps Loader within the data.
    if (motion.size() != SaveMotion().size()) return false;
    size_t at = 0;
    VisitMotion(Loader{motion, at});
    return true;
}

std::vector<float> C_Player::Pose() const
{
    // A weathercock only ever turns about the vertical.
    const float cock = FwAtan2(weathercockRotation[2][0], weathercockRotation[0][0]);
    // DrawPose() reads these by position. yaw and rollAngle are in degrees, but the weathercock's
    // angle is in radians.
    return {position.x, position.y, position.z,    yaw,        rollAngle,
            boltLift,   cock,       kiteOpenScale, sailStretch};
}

void C_Player::DrawPose(const std::vector<float>& pose, float alpha, float3 tint) const
{
    // A pose of another length is not drawn at all.
    if (pose.size() != kPoseSize) return;
    // Rebuilds the matrices as Update() and UpdateKiteParts() do, from the pose alone, so the
    // player's own state is not touched. A change to how the parts fit together has to be made in
    // both places.
    const float4x4 body =
        float4x4::RotationY(pose[3] * kDegToRad) * float4x4::Translation(pose[0], pose[1], pose[2]);
    const float4x4 roller = float4x4::RotationX(pose[4] * kDegToRad) *
                            float4x4::Translation(0, kRollerHeight, 0) * body;
    const float4x4 bolt = float4x4::Translation(0, pose[5], 0) * body;
    // Already in radians, so it is not converted as the angles above are.
    const float4x4 cock = float4x4::RotationY(pose[6]) * float4x4::Translation(bolt.Translation());
    const float4x4 pole = float4x4::Scale(pose[7], 1, pose[7]) * bolt;
    const float4x4 sail =
        float4x4::Scale(1, pose[8], 1) * float4x4::Translation(0, kSailBase, 0) * pole;
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    shader.SetToDevice();
    const std::pair<const FwModel*, const float4x4*> parts[] = {
        {ballModel, &body},        {rollerModel, &roller}, {boltModel, &bolt},
        {weathercockModel, &cock}, {kitePoleModel, &pole}, {kiteSailModel, &sail},
    };
    shader.SetTint(tint);
    for (const auto& [model, matrix] : parts) {
        shader.m_worldMatrix = *matrix;
        shader.DrawModel(model, alpha);
    }
    // The shader is shared and Draw() sets no tint, so a tint left here would colour later models.
    shader.SetTint({1, 1, 1});
}

}  // namespace fw
