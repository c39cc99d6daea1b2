#include "sound/FwAudioListener.h"

namespace fw {

float3 FwAudioListener::ToListenerSpace(float3 point) const
{
    float3 front = Normalize(orientFront);
    if (Length(front) == 0) front = {0, 0, 1};
    // Left-handed: right = top x front; the camera's top need not be square to its front.
    float3 right = Normalize(Cross(orientTop, front));
    if (Length(right) == 0) right = Normalize(Cross(float3{0, 0, 1}, front));
    if (Length(right) == 0) right = {1, 0, 0};
    const float3 top = Cross(front, right);
    const float3 d = point - position;
    return {Dot(d, right), Dot(d, top), Dot(d, front)};
}

}  // namespace fw
