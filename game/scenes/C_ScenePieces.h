#pragma once
// What the title and the game scene do alike: the blinking "press space" prompt and
// the ear placed at the camera.

#include "math/FwMath.h"

namespace fw {

// One update of the prompt: fades in to 1, then swings between 1 and 0.3 by 0.01.
void BlinkPrompt(float& pressAlpha, bool& pressFadingOut);
// The sound listener at position, facing along view, or along the view last written to the
// shader manager when there is none.
void SetListenerFromView(float3 position, const float4x4* view = nullptr);

}  // namespace fw
