/*
 * Neither helper keeps state: the caller holds the prompt's alpha and direction, and the listener
 * belongs to the sound manager.
 */
#include "game/scenes/C_ScenePieces.h"

#include "graphics/FwShaderManager.h"
#include "sound/FwSoundManager.h"

namespace fw {

void BlinkPrompt(float& pressAlpha, bool& pressFadingOut)
{
    const float a = pressAlpha;
    // The flag clears before the step is chosen, so a fading 0.295 already rises to 0.305 in this
    // update.
    if (a <= 0.3f) pressFadingOut = false;
    if (a >= 1.0f) {
        pressFadingOut = true;
        pressAlpha = static_cast<float>(a - 0.01);
    } else if (pressFadingOut) {
        pressAlpha = static_cast<float>(a - 0.01);
    } else {
        pressAlpha = static_cast<float>(a + 0.01);
    }
}

void SetListenerFromView(float3 position, const float4x4* view)
{
    FwAudioListener& listener = GetSoundManager()->m_listener;
    const float4x4 viewInverse =
        Inverse(view ? *view : GetShaderManager()->CameraBlock().Data().g_mV);
    listener.position = position;
    // Rows 2 and 1 of the inverted view are the camera's forward and up axes in world space.
    listener.orientFront = {viewInverse[2][0], viewInverse[2][1], viewInverse[2][2]};
    listener.orientTop = {viewInverse[1][0], viewInverse[1][1], viewInverse[1][2]};
}

}  // namespace fw
