#pragma once
// The four sides of a camera's view, as planes facing inwards. A bounding sphere wholly
// outside one of them cannot show, so its draw can be left out. The sides of a perspective
// view meet at the eye, so they also rule out what lies behind it; near and far are not
// tested (the renderer still clips against them).

#include <array>

#include "math/FwMath.h"

namespace fw {

struct FwBoundingSphere;

class FwFrustumSides {
public:
    // Row vectors: a point p is seen at p x view x projection.
    FwFrustumSides(const float4x4& view, const float4x4& projection);
    // A sphere in a model's own space, placed by world. False only when it is wholly
    // outside; a matrix without a usable view (all zeros, NaN) culls nothing.
    bool MayShow(const FwBoundingSphere& sphere, const float4x4& world) const;

private:
    std::array<float4, 4> m_planes;
};

}  // namespace fw
