#pragma once
// The sky around the stage: one large model fixed at the origin.

#include "math/FwMath.h"

namespace fw {

class FwModel;

class C_Skydome {
public:
    C_Skydome();
    // Expects the model shader bound; the sky writes depth like any model.
    void Draw();

    const float4x4& SkyWorld() const { return skyWorld; }

private:
    FwModel* skyModel = nullptr;
    float4x4 skyWorld;
};

}  // namespace fw
