/*
 * Builds simple solids face by face and hands them to a MeshBuilder. Every face ends up in
 * OrientedTriangle or OrientedQuad, which choose the winding from a point behind the face, so the
 * shapes may list corners in either direction as long as they go round the outline. What each
 * shape must get right is that inside point: a convex solid can use its middle, while the hollow
 * tube and the ring-shaped torus need one for each segment. Cylinders and cones are special cases
 * of Frustum, and Box is a ChamferBox without a bevel.
 */
#include "tools/content/Shapes.h"

#include <cmath>
#include <vector>

namespace tools {

using fw::float3;

namespace {

constexpr float kTwoPi = 6.28318531f;

// A point at radius r and height y over base. Angle 0 lies along +z and a quarter turn along +x,
// in radians.
float3 Ring(float3 base, float r, float y, float angle)
{
    return {base.x + r * std::sin(angle), base.y + y, base.z + r * std::cos(angle)};
}

}  // namespace

// Compares the normal with the direction from inside to the triangle's centre and swaps two
// corners when they disagree. If inside lies in the triangle's own plane the product is 0 and the
// given order stays, so pass a point clearly behind the face.
void OrientedTriangle(MeshBuilder& b, float3 p0, float3 p1, float3 p2, float3 inside)
{
    float3 n = fw::Cross(p1 - p0, p2 - p0);
    float3 c = (p0 + p1 + p2) * (1.0f / 3.0f);
    if (fw::Dot(n, c - inside) < 0)
        b.FlatTriangle(p0, p2, p1);
    else
        b.FlatTriangle(p0, p1, p2);
}

void OrientedQuad(MeshBuilder& b, float3 p0, float3 p1, float3 p2, float3 p3, float3 inside)
{
    float3 n = fw::Cross(p1 - p0, p2 - p0);
    // The first three corners may have no area, as when p0 and p1 coincide at a frustum's zero
    // base radius; the other half of the quad then supplies the normal.
    if (fw::Length(n) < 1e-9f) n = fw::Cross(p2 - p0, p3 - p0);
    float3 c = (p0 + p1 + p2 + p3) * 0.25f;
    // Reversing all four corners turns the face round while keeping them in outline order.
    if (fw::Dot(n, c - inside) < 0)
        b.FlatQuad(p3, p2, p1, p0);
    else
        b.FlatQuad(p0, p1, p2, p3);
}

void Box(MeshBuilder& b, float3 mn, float3 mx)
{
    MeshBuilder::Part part(b, "box");
    ChamferBox(b, mn, mx, 0);
}

void ChamferBox(MeshBuilder& b, float3 mn, float3 mx, float bevel)
{
    MeshBuilder::Part part(b, "box");
    float3 c = (mn + mx) * 0.5f;
    float3 h = (mx - mn) * 0.5f;
    // Stays under the smallest half-extent so that no face shrinks to nothing or turns inside out:
    // a box 0.2 thick has a half-extent of 0.1, so a bevel of 0.5 becomes 0.095.
    float e = std::fmin(bevel, std::fmin(h.x, std::fmin(h.y, h.z)) * 0.95f);
    if (e <= 0) e = 0;
    // Corner point of the octant (sx, sy, sz), pushed in by e on the axes in `in`.
    auto P = [&](int sx, int sy, int sz, bool ix, bool iy, bool iz) {
        return float3{c.x + sx * (h.x - (ix ? e : 0)), c.y + sy * (h.y - (iy ? e : 0)),
                      c.z + sz * (h.z - (iz ? e : 0))};
    };
    for (int s = -1; s <= 1; s += 2) {
        // Faces: each face's corners are inset on the two other axes.
        OrientedQuad(b, P(s, -1, -1, false, true, true), P(s, 1, -1, false, true, true),
                     P(s, 1, 1, false, true, true), P(s, -1, 1, false, true, true), c);
        OrientedQuad(b, P(-1, s, -1, true, false, true), P(1, s, -1, true, false, true),
                     P(1, s, 1, true, false, true), P(-1, s, 1, true, false, true), c);
        OrientedQuad(b, P(-1, -1, s, true, true, false), P(1, -1, s, true, true, false),
                     P(1, 1, s, true, true, false), P(-1, 1, s, true, true, false), c);
    }
    // Without a bevel the six faces already meet, and the strips and corners below would have no
    // area.
    if (e == 0) return;
    for (int s = -1; s <= 1; s += 2)
        for (int t = -1; t <= 1; t += 2) {
            // Edges along x, y and z.
            OrientedQuad(b, P(-1, s, t, true, false, true), P(1, s, t, true, false, true),
                         P(1, s, t, true, true, false), P(-1, s, t, true, true, false), c);
            OrientedQuad(b, P(s, -1, t, false, true, true), P(s, 1, t, false, true, true),
                         P(s, 1, t, true, true, false), P(s, -1, t, true, true, false), c);
            OrientedQuad(b, P(s, t, -1, false, true, true), P(s, t, 1, false, true, true),
                         P(s, t, 1, true, false, true), P(s, t, -1, true, false, true), c);
        }
    // Each corner triangle closes the hole left where three edge strips meet.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2)
                OrientedTriangle(b, P(sx, sy, sz, false, true, true),
                                 P(sx, sy, sz, true, false, true), P(sx, sy, sz, true, true, false),
                                 c);
}

// The radii reach the corners of the polygon, not its flat sides: with 8 segments and radius 1 the
// sides lie about 0.92 from the axis. The phase, in radians, turns the first corner away from +z.
void Frustum(MeshBuilder& b, float3 base, float r0, float r1, float h, int segments, float phase,
             bool caps)
{
    MeshBuilder::Part part(b, "frustum");
    float3 mid = {base.x, base.y + h * 0.5f, base.z};
    for (int i = 0; i < segments; ++i) {
        float a0 = phase + kTwoPi * i / segments, a1 = phase + kTwoPi * (i + 1) / segments;
        float3 b0 = Ring(base, r0, 0, a0), b1 = Ring(base, r0, 0, a1);
        float3 t0 = Ring(base, r1, h, a0), t1 = Ring(base, r1, h, a1);
        // At a top radius of 0 both upper corners fall on the tip, so a triangle replaces the
        // quad.
        if (r1 > 0)
            OrientedQuad(b, b0, b1, t1, t0, mid);
        else
            OrientedTriangle(b, b0, b1, t0, mid);
        if (caps && r0 > 0) OrientedTriangle(b, base, b0, b1, mid);
        if (caps && r1 > 0) OrientedTriangle(b, {base.x, base.y + h, base.z}, t0, t1, mid);
    }
}

void Cylinder(MeshBuilder& b, float3 base, float r, float h, int segments, float phase)
{
    MeshBuilder::Part part(b, "cylinder");
    Frustum(b, base, r, r, h, segments, phase, true);
}

void ChamferCylinder(MeshBuilder& b, float3 base, float r, float h, float bevel, int segments,
                     float phase)
{
    MeshBuilder::Part part(b, "cylinder");
    // Leaves some upright wall and some top disc: with r 1 and h 0.2, a bevel of 0.5 becomes 0.18,
    // giving a wall 0.02 high and a top of radius 0.82.
    bevel = std::fmin(bevel, std::fmin(r, h) * 0.9f);
    // Both pieces go without caps, which would otherwise put discs inside the solid at their seam;
    // the loop below closes the two real ends.
    Frustum(b, base, r, r, h - bevel, segments, phase, false);
    Frustum(b, {base.x, base.y + h - bevel, base.z}, r, r - bevel, bevel, segments, phase, false);
    float3 mid = {base.x, base.y + h * 0.5f, base.z};
    for (int i = 0; i < segments; ++i) {
        float a0 = phase + kTwoPi * i / segments, a1 = phase + kTwoPi * (i + 1) / segments;
        OrientedTriangle(b, base, Ring(base, r, 0, a0), Ring(base, r, 0, a1), mid);
        OrientedTriangle(b, {base.x, base.y + h, base.z}, Ring(base, r - bevel, h, a0),
                         Ring(base, r - bevel, h, a1), mid);
    }
}

void Cone(MeshBuilder& b, float3 base, float r, float h, int segments, float phase)
{
    MeshBuilder::Part part(b, "cone");
    Frustum(b, base, r, 0, h, segments, phase, true);
}

void Sphere(MeshBuilder& b, float3 centre, float r, int segments, int rings)
{
    MeshBuilder::Part part(b, "sphere");
    // Ring 0 is the top pole and ring number `rings` the bottom one, so at least 2 rings are
    // needed to enclose any volume.
    auto P = [&](int ring, int seg) {
        float lat = 3.14159265f * ring / rings, lon = kTwoPi * seg / segments;
        return float3{centre.x + r * std::sin(lat) * std::sin(lon), centre.y + r * std::cos(lat),
                      centre.z + r * std::sin(lat) * std::cos(lon)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            float3 a = P(i, j), c = P(i + 1, j), d = P(i + 1, j + 1), e = P(i, j + 1);
            // In the first row a and e meet at the pole, in the last row c and d do, so each of
            // these cells is a triangle.
            if (i == 0)
                OrientedTriangle(b, a, c, d, centre);
            else if (i == rings - 1)
                OrientedTriangle(b, a, c, e, centre);
            else
                OrientedQuad(b, a, c, d, e, centre);
        }
}

void Tube(MeshBuilder& b, float3 base, float ro, float ri, float h, int segments, float phase,
          MeshBuilder* top)
{
    MeshBuilder::Part part(b, "tube");
    // Without a separate builder the top face joins the others in b.
    if (!top) top = &b;
    MeshBuilder::Part topPart(*top, "tube");
    for (int i = 0; i < segments; ++i) {
        float a0 = phase + kTwoPi * i / segments, a1 = phase + kTwoPi * (i + 1) / segments;
        float am = (a0 + a1) * 0.5f;
        // The outer wall faces away from the axis, but the inner wall must face towards it, so
        // that one is oriented from the middle of the tube's material instead.
        float3 axis = Ring(base, 0, h * 0.5f, am);
        float3 wall = Ring(base, (ro + ri) * 0.5f, h * 0.5f, am);
        OrientedQuad(b, Ring(base, ro, 0, a0), Ring(base, ro, 0, a1), Ring(base, ro, h, a1),
                     Ring(base, ro, h, a0), axis);
        OrientedQuad(b, Ring(base, ri, 0, a0), Ring(base, ri, 0, a1), Ring(base, ri, h, a1),
                     Ring(base, ri, h, a0), wall);
        // Moving the inside point one unit up for the bottom face, and down for the top one,
        // settles their direction even when h is 0.
        OrientedQuad(b, Ring(base, ri, 0, a0), Ring(base, ro, 0, a0), Ring(base, ro, 0, a1),
                     Ring(base, ri, 0, a1), wall + float3{0, 1, 0});
        OrientedQuad(*top, Ring(base, ri, h, a0), Ring(base, ro, h, a0), Ring(base, ro, h, a1),
                     Ring(base, ri, h, a1), wall - float3{0, 1, 0});
    }
}

void Torus(MeshBuilder& b, float3 centre, float R, float r, int segments, int sides)
{
    MeshBuilder::Part part(b, "torus");
    // i goes round the y axis and j round the section, where j = 0 is the outermost point, at R +
    // r.
    auto P = [&](int i, int j) {
        float a = kTwoPi * i / segments, s = kTwoPi * j / sides;
        float rr = R + r * std::cos(s);
        return float3{centre.x + rr * std::sin(a), centre.y + r * std::sin(s),
                      centre.z + rr * std::cos(a)};
    };
    for (int i = 0; i < segments; ++i) {
        float am = kTwoPi * (i + 0.5f) / segments;
        // Faces are oriented from the core circle, since the torus's centre lies outside the
        // material and would turn the faces around the hole the wrong way.
        float3 core = Ring(centre, R, 0, am);
        for (int j = 0; j < sides; ++j)
            OrientedQuad(b, P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1), core);
    }
}

void Slab(MeshBuilder& b, const std::vector<float3>& outline, float3 thickness)
{
    MeshBuilder::Part part(b, "slab");
    size_t n = outline.size();
    if (n < 3) return;
    float3 c = {0, 0, 0};
    for (const auto& p : outline) c += p;
    // The corners' average moved half the thickness in, which lies inside the solid because the
    // outline is convex.
    c = c * (1.0f / n) + thickness * 0.5f;
    // A fan from corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4). On an outline with a
    // dent it would cover area outside the outline.
    for (size_t i = 1; i + 1 < n; ++i) {
        OrientedTriangle(b, outline[0], outline[i], outline[i + 1], c);
        OrientedTriangle(b, outline[0] + thickness, outline[i] + thickness,
                         outline[i + 1] + thickness, c);
    }
    for (size_t i = 0; i < n; ++i) {
        float3 a = outline[i], d = outline[(i + 1) % n];
        OrientedQuad(b, a, d, d + thickness, a + thickness, c);
    }
}

void Beam(MeshBuilder& b, float3 from, float3 to, float w)
{
    MeshBuilder::Part part(b, "beam");
    float3 d = to - from;
    float len = fw::Length(d);
    // Coinciding ends give no direction to divide out, so nothing is added.
    if (len <= 0) return;
    float3 f = d / len;
    // A steep beam, more than about 64 degrees from the horizontal, takes x as its reference,
    // because the cross product with y would shrink towards zero.
    float3 up = std::fabs(f.y) < 0.9f ? float3{0, 1, 0} : float3{1, 0, 0};
    // s and u are each w long and used both ways, so w = 0.1 gives a bar 0.2 across.
    float3 s = fw::Normalize(fw::Cross(up, f)) * w;
    float3 u = fw::Normalize(fw::Cross(f, s)) * w;
    float3 c = (from + to) * 0.5f;
    float3 p[8];
    // Bit 0 of i picks the side along s, bit 1 the side along u and bit 2 the end: corner 5 is at
    // `to`, on the +s and -u sides.
    for (int i = 0; i < 8; ++i) {
        float3 end = (i & 4) ? to : from;
        p[i] = end + s * ((i & 1) ? 1.0f : -1.0f) + u * ((i & 2) ? 1.0f : -1.0f);
    }
    // The order 0, 1, 3, 2 walks round the end; 0, 1, 2, 3 would cross over itself.
    OrientedQuad(b, p[0], p[1], p[3], p[2], c);
    OrientedQuad(b, p[4], p[5], p[7], p[6], c);
    OrientedQuad(b, p[0], p[1], p[5], p[4], c);
    OrientedQuad(b, p[2], p[3], p[7], p[6], c);
    OrientedQuad(b, p[0], p[2], p[6], p[4], c);
    OrientedQuad(b, p[1], p[3], p[7], p[5], c);
}

}  // namespace tools
