#pragma once
// The light of the title and the game scene: building one sets the shader
// manager's ambient and sun light and uploads them.

#include "math/FwMath.h"

namespace fw {

class C_SceneLight {
public:
    static constexpr float3 kDirection{1, -1, 0};  // the way the sunlight travels
    static constexpr float3 kColor{3, 3, 3};
    static constexpr float3 kAmbient{0.2f, 0.2f, 0.2f};

    C_SceneLight();
};

}  // namespace fw
