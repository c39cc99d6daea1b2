#pragma once
// A floor button with a glowing arrow above it. Each completed press turns the stage
// wind to its next direction; the arrow turns to show the wind, bobs, and sends out an
// expanding, fading copy of itself every 70 frames.

#include <memory>

#include "game/stage/C_Ripple.h"
#include "game/stage/C_StageObject.h"
#include "math/FwMath.h"

namespace fw {

class C_WindManager;
class FwModel;
class FwSoundEffect;
class FwSoundInstance;

class C_WindSwitch final : public C_StageObject {
public:
    static constexpr float kTurnStep = 5.0f;  // degrees per update

    explicit C_WindSwitch(float3 position);
    ~C_WindSwitch() override;

    void Update(float3 playerPosition, C_WindManager& windManager);
    // Expects the model shader to be bound.
    void Draw() override;
    void Step(C_StageContext& context) override;
    void Collide(C_Player& player, C_RayCaster& rays) override;

    FwModel* ButtonModel() const { return buttonModel; }
    const float4x4& ButtonWorld() const { return buttonWorld; }
    FwModel* BaseModel() const { return baseModel; }
    const float4x4& BaseWorld() const { return baseWorld; }

    // Read-only views for the trace and the tests.
    const float4x4& PointerWorld() const { return pointerWorld; }
    const float4x4& RippleWorld() const { return rippleWorld; }
    float RippleScale() const { return rippleScale; }
    int RippleFrame() const { return rippleFrame; }
    int RippleCountdown() const { return rippleCountdown; }
    float RippleAlpha() const { return static_cast<float>(rippleCountdown) / kRipplePeriod; }
    float BobAngle() const { return bobAngle; }
    float PressDistance() const { return pressDistance; }
    bool Armed() const { return armed; }
    int ShownDirection() const { return shownDirection; }
    // May be empty (no sound engine, or no sound file).
    const std::shared_ptr<FwSoundInstance>& ClickSound() const { return clickSound; }

private:
    void TurnArrow();
    void Ripple();
    void Bob();
    void PressButton(float3 playerPosition, C_WindManager& windManager);

    FwModel* baseModel = nullptr;
    FwModel* buttonModel = nullptr;
    FwModel* pointerModel = nullptr;
    FwModel* lightModel = nullptr;
    float4x4 baseWorld;
    float4x4 buttonWorld;
    float4x4 pointerWorld;
    float4x4 rippleWorld;
    float rippleScale = 1.0f;
    int rippleFrame = 0;
    int rippleCountdown = kRipplePeriod;
    float bobAngle = 0;
    float pressDistance = -1.0f;
    bool armed = true;
    int shownDirection = 3;
    C_GlowBracket glow;  // the additive and alpha blend states
    std::shared_ptr<FwSoundEffect> clickSoundEffect;
    std::shared_ptr<FwSoundInstance> clickSound;
};

}  // namespace fw
