#pragma once
// Larger scenery the maps place by keyword: windmills, rocky arches, plank bridges and
// round towers. Each is built from several materials, so it takes a painter that hands
// out a builder for a material under a placement.

#include <functional>
#include <string>

#include "tools/content/ContentModel.h"

namespace tools {

using Painter = std::function<MeshBuilder(const std::string& material, const fw::float4x4& place)>;

// A windmill standing at `at` (its base on the ground), its sails facing along `yaw`.
void BuildWindmill(const Painter& paint, fw::float3 at, float yaw, float size);
// A rocky arch standing at `at`, across `yaw`: `span` between its legs, `height` to the
// underside of its top.
void BuildArch(const Painter& paint, const std::string& material, fw::float3 at, float yaw,
               float span, float height, float thickness);
// A plank bridge with rails whose deck's top runs from `from` to `to`.
void BuildBridge(const Painter& paint, fw::float3 from, fw::float3 to, float width);
// A round tower whose floor is at `top`, flush to its rim, reaching far down.
void BuildTower(const Painter& paint, const std::string& material, float x, float z, float top,
                float radius);

}  // namespace tools
