#include "tools/content/Scenery.h"

#include <cmath>

#include "tools/content/Shapes.h"

namespace tools {

using fw::float3;
using fw::float4x4;

namespace {

float4x4 Place(float3 at, float yaw)
{
    return float4x4::RotationY(yaw * kDeg) * float4x4::Translation(at);
}

}  // namespace

void BuildWindmill(const Painter& paint, float3 at, float yaw, float s)
{
    const float4x4 place = Place(at, yaw);
    MeshBuilder wall = paint("sand", place), roof = paint("brick_red", place);
    MeshBuilder wood = paint("wood_dark", place), sail = paint("sail_white", place);
    Frustum(wall, {0, -0.3f * s, 0}, 1.8f * s, 1.2f * s, 6.8f * s, 8, 0.2f);
    Cone(roof, {0, 6.4f * s, 0}, 1.6f * s, 2.4f * s, 8, 0.2f);
    // A door and a window on the side the sails face.
    Box(wood, {-0.45f * s, -0.1f * s, 1.55f * s}, {0.45f * s, 1.7f * s, 1.85f * s});
    Box(wood, {-0.3f * s, 3.6f * s, 1.3f * s}, {0.3f * s, 4.3f * s, 1.5f * s});
    const float3 hub = {0, 6.3f * s, 2.0f * s};
    Beam(wood, {0, 6.3f * s, 0.9f * s}, hub + float3{0, 0, 0.3f * s}, 0.28f * s);
    // Four sails, turned a little off the vertical so none points at the ground.
    for (int i = 0; i < 4; ++i) {
        const float a = (20.0f + 90.0f * i) * kDeg;
        const float3 along = {std::sin(a), std::cos(a), 0}, across = {std::cos(a), -std::sin(a), 0};
        Beam(wood, hub, hub + along * (4.6f * s), 0.1f * s);
        const float3 near = hub + along * (1.1f * s), far = hub + along * (4.4f * s);
        Slab(sail, {near, far, far + across * (1.0f * s), near + across * (1.0f * s)},
             {0, 0, -0.06f * s});
    }
}

void BuildArch(const Painter& paint, const std::string& material, float3 at, float yaw, float span,
               float height, float t)
{
    MeshBuilder rock = paint(material, Place(at, yaw));
    const float centre = std::fmax(height - span / 2, 0.0f);
    // Legs of stacked blocks, unevenly thick and shifted outwards, so they read as rock,
    // not masonry, and never narrow the opening.
    for (int side = -1; side <= 1; side += 2) {
        const int blocks = std::max(1, static_cast<int>(centre / 2.2f) + 1);
        for (int i = 0; i < blocks; ++i) {
            const float y0 = -0.5f + i * (centre + 0.6f) / blocks;
            const float y1 = -0.5f + (i + 1) * (centre + 0.6f) / blocks;
            const float w = t * (1.1f + 0.12f * ((i + 1) % 3)), inner = span / 2 + 0.02f;
            const float x0 = side * inner, x1 = side * (inner + w);
            ChamferBox(rock, {std::fmin(x0, x1), y0, -t * 0.45f},
                       {std::fmax(x0, x1), y1, t * 0.45f}, 0.18f * t);
        }
    }
    // The curve over the top, of straight pieces whose undersides stay outside the opening.
    const int pieces = 7;
    const float half = 0.56f * t, rc = (span / 2 + half) / std::cos(kPi / (2 * pieces));
    for (int i = 0; i < pieces; ++i) {
        const float a0 = kPi * i / pieces, a1 = kPi * (i + 1) / pieces;
        const float3 p0 = {-rc * std::cos(a0), centre + rc * std::sin(a0), 0};
        const float3 p1 = {-rc * std::cos(a1), centre + rc * std::sin(a1), 0};
        Beam(rock, p0, p1, half - 0.06f * t * (i % 2));
    }
}

void BuildBridge(const Painter& paint, float3 from, float3 to, float width)
{
    const float3 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    if (len <= 0) return;
    const float yaw = std::atan2(d.x, d.z) / kDeg;
    const float4x4 place = Place(from, yaw);
    const float rise = d.y;
    MeshBuilder plank = paint("wood", place), frame = paint("wood_dark", place);
    auto top = [&](float z) { return rise * z / len; };
    const int planks = std::max(1, static_cast<int>(len / 0.75f));
    for (int i = 0; i < planks; ++i) {
        const float z0 = len * i / planks, z1 = len * (i + 1) / planks;
        const float y = top((z0 + z1) / 2);
        ChamferBox(plank, {-width / 2, y - 0.22f, z0}, {width / 2, y, z1}, 0.04f);
    }
    // A solid bed under the planks, so nothing falls between them, reaching the rails'
    // inner faces: into them, its ends would fight theirs for the same plane. On a slope
    // the level planks hang half a plank's rise below the deck at its lower end, so the
    // bed's top sinks as far (its underside stays) and its end stays under theirs.
    const float rail = width / 2 - 0.15f, railHalf = 0.18f, bed = rail - railHalf;
    const float sink = std::fabs(rise) / planks / 2;
    Slab(frame,
         {{-bed, top(0) - 0.2f - sink, 0},
          {bed, top(0) - 0.2f - sink, 0},
          {bed, top(len) - 0.2f - sink, len},
          {-bed, top(len) - 0.2f - sink, len}},
         {0, -0.3f + sink, 0});
    for (int side = -1; side <= 1; side += 2) {
        const float x = side * rail;
        Beam(frame, {x, top(0) - 0.4f, 0}, {x, top(len) - 0.4f, len}, railHalf);
        const int posts = std::max(1, static_cast<int>(len / 3.0f));
        for (int i = 0; i <= posts; ++i) {
            const float z = len * i / posts;
            // From inside the rail: a foot in the planks' plane would fight a sloped
            // deck's plank for the underside.
            Beam(frame, {x, top(z) - 0.4f, z}, {x, top(z) + 1.2f, z}, 0.1f);
        }
        Beam(frame, {x, top(0) + 1.1f, 0}, {x, top(len) + 1.1f, len}, 0.07f);
    }
}

void BuildTower(const Painter& paint, const std::string& material, float x, float z, float top,
                float radius)
{
    const float4x4 place = float4x4::Translation({x, top, z});
    MeshBuilder wall = paint(material, place), trim = paint("stone_dark", place);
    MeshBuilder roof = paint("brick_red", place);
    const int segments = std::max(10, static_cast<int>(radius * 3));
    Cylinder(wall, {0, -80, 0}, radius, 80, segments);
    // The trim's top lies in the floor's plane, over the floor's edge: drawn in the floor's
    // material, whichever of the two shows looks the same.
    Tube(trim, {0, -0.9f, 0}, radius + 0.35f, radius - 0.6f, 0.9f, segments, 0, &wall);
    // Corbels under the rim instead of merlons on it: the floor stays flush to its edge,
    // so a rig can land on it and jump off it anywhere.
    for (int i = 0; i < segments; i += 2) {
        const float a = 2 * kPi * (i + 0.5f) / segments;
        const float3 c = {(radius + 0.2f) * std::sin(a), 0, (radius + 0.2f) * std::cos(a)};
        const float4x4 turn = float4x4::RotationY(a);
        MeshBuilder corbel = paint("stone_dark", turn * float4x4::Translation(c) * place);
        ChamferBox(corbel, {-0.4f, -1.6f, -0.3f}, {0.4f, -0.85f, 0.3f}, 0.08f);
    }
    // A ring of roof tiles round the wall below the trim.
    Frustum(roof, {0, -2.2f, 0}, radius + 0.7f, radius + 0.3f, 1.1f, segments, 0, false);
}

}  // namespace tools
