#pragma once
// Low-poly solids, flat-shaded, built into a MeshBuilder in its local space.
// Round solids stand on their base centre and run along +y; turn them with
// the builder's transform.

#include <vector>

#include "tools/content/ContentModel.h"

namespace tools {

inline constexpr float kPi = 3.14159265f;
inline constexpr float kDeg = kPi / 180.0f;  // radians in a degree

// Faces whose normal points away from `inside` (the builder flips the order).
void OrientedTriangle(MeshBuilder& b, fw::float3 p0, fw::float3 p1, fw::float3 p2,
                      fw::float3 inside);
void OrientedQuad(MeshBuilder& b, fw::float3 p0, fw::float3 p1, fw::float3 p2, fw::float3 p3,
                  fw::float3 inside);

void Box(MeshBuilder& b, fw::float3 mn, fw::float3 mx);
// A box whose edges and corners are cut by `bevel`.
void ChamferBox(MeshBuilder& b, fw::float3 mn, fw::float3 mx, float bevel);
// Radius r0 at the base, r1 at the top; caps close the ends with radius > 0.
void Frustum(MeshBuilder& b, fw::float3 base, float r0, float r1, float h, int segments,
             float phase = 0, bool caps = true);
void Cylinder(MeshBuilder& b, fw::float3 base, float r, float h, int segments, float phase = 0);
// Cylinder with its top rim cut at 45 degrees by `bevel`.
void ChamferCylinder(MeshBuilder& b, fw::float3 base, float r, float h, float bevel, int segments,
                     float phase = 0);
void Cone(MeshBuilder& b, fw::float3 base, float r, float h, int segments, float phase = 0);
void Sphere(MeshBuilder& b, fw::float3 centre, float r, int segments, int rings);
// A ring of outer radius ro and inner radius ri, h high; its top face goes to `top` when
// given (to be drawn in another material).
void Tube(MeshBuilder& b, fw::float3 base, float ro, float ri, float h, int segments,
          float phase = 0, MeshBuilder* top = nullptr);
// Around the y axis: R to the core circle, r of the section.
void Torus(MeshBuilder& b, fw::float3 centre, float R, float r, int segments, int sides);
// A convex, flat outline extruded by `thickness` (its two faces and its sides).
void Slab(MeshBuilder& b, const std::vector<fw::float3>& outline, fw::float3 thickness);
// A solid bar between two points with a square section of half-width w.
void Beam(MeshBuilder& b, fw::float3 from, fw::float3 to, float w);

}  // namespace tools
