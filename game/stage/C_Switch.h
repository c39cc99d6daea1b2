#pragma once
// A floor button. Standing on it sinks it; it toggles once when it reaches the bottom
// and must rise all the way back before it can toggle again; what it drives runs while it
// is on.

#include <memory>
#include <vector>

#include "game/stage/C_StageObject.h"
#include "math/FwMath.h"

namespace fw {

class FwModel;
class FwSoundEffect;
class FwSoundInstance;

class C_Switch final : public C_StageObject {
public:
    C_Switch(float3 position, bool initialOn);
    ~C_Switch() override;

    // P: the player's feet.
    void Update(float3 playerPosition);
    void Draw() override;

    void Step(C_StageContext& context) override;
    void Collide(C_Player& player, C_RayCaster& rays) override;
    bool TraceValue() const override { return isOn; }
    // From now on, driven follows this switch (when its kind can be driven).
    void Drive(C_StageObject& driven);
    const std::vector<C_StageObject*>& Drives() const { return drives; }

    bool IsOn() const { return isOn; }
    FwModel* ButtonModel() const { return buttonModel; }
    const float4x4& ButtonWorld() const { return buttonWorld; }
    FwModel* BaseModel() const { return baseModel; }
    const float4x4& BaseWorld() const { return baseWorld; }

    // Read-only views for the scene's trace and the tests.
    bool Armed() const { return armed; }
    float PressDistance() const { return pressDistance; }
    // Either may be empty (no sound engine, or the file did not load).
    const std::shared_ptr<FwSoundInstance>& ClickSound() const { return clickSound; }
    const std::shared_ptr<FwSoundInstance>& BootSound() const { return bootSound; }

private:
    void Toggle();

    FwModel* buttonModel = nullptr;
    FwModel* buttonOnModel = nullptr;
    FwModel* baseModel = nullptr;
    bool isOn = false;
    bool armed = true;
    float pressDistance = -1.0f;
    float4x4 baseWorld;
    float4x4 buttonWorld;
    std::shared_ptr<FwSoundEffect> clickSoundEffect;
    std::shared_ptr<FwSoundInstance> clickSound;
    std::shared_ptr<FwSoundEffect> bootSoundEffect;
    std::shared_ptr<FwSoundInstance> bootSound;
    std::vector<C_StageObject*> drives;
};

}  // namespace fw
