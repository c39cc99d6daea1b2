/*
 * Turns the parsed pieces of a level into the triangles of one "Map" node. BuildMap checks the
 * material names first, then hands the pieces in source order to a MapMaker, whose Piece method
 * picks the shape by keyword. Shapes draw through Paint, which ties a builder to a palette
 * material and tints it. Variation comes from hashing a piece's own numbers, so the same source
 * gives the same map on each build.
 */
#include "tools/content/MapBuilder.h"

#include <cmath>

#include "tools/content/ContentObjects.h"
#include "tools/content/Scenery.h"
#include "tools/content/Shapes.h"

namespace tools {

using fw::float3;
using fw::float4x4;

namespace {

// Depends on the numbers and the salt alone, not on keyword or source line: moving a piece can
// change its look, while reordering the file cannot. Different salts give one piece several
// unrelated values.
uint32_t Hash(const MapPiece& p, uint32_t salt)
{
    uint32_t h = 2166136261u ^ salt;
    for (float v : p.numbers) {
        // Rounded to hundredths, so 1.001 and 1.0 hash alike and tiny float differences do not
        // alter the map.
        int32_t bits = static_cast<int32_t>(std::lround(v * 100));
        h = (h ^ static_cast<uint32_t>(bits)) * 16777619u;
    }
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// 0..1 from a piece and a salt.
float Rand(const MapPiece& p, uint32_t salt) { return (Hash(p, salt) & 0xFFFF) / 65535.0f; }

class MapMaker {
public:
    MapMaker(const Palette& palette, ContentModel& model, PartLog* parts)
        : m_palette(palette), m_model(model), m_node(&model.AddNode("Map"))
    {
        m_node->partLog = parts;
    }

    // Shapes given in world coordinates leave out the place; shapes modelled around their own
    // origin pass one.
    MeshBuilder Paint(const std::string& material, const MapPiece& piece, float4x4 place = {})
    {
        MeshBuilder b(m_node->Primitive(m_palette.Use(m_model, material)));
        // Gives 0.94 to 1. Top and side of one piece share the tint because both hash the same
        // numbers.
        float t = 0.94f + 0.06f * Rand(piece, 7);  // hand-made unevenness between pieces
        b.SetColor({t, t, t, 1});
        b.SetTransform(place);
        if (!m_palette.Get(material).baseColorTexture.empty()) b.SetWorldUv(kTileSize);
        return b;
    }

    // Required numbers are indexed without a check, so the minimum counts in PieceKinds() must
    // cover the indices used here. Optional ones go through opt. A keyword with no match draws
    // nothing.
    void Piece(const MapPiece& p)
    {
        const auto& n = p.numbers;
        auto opt = [&](size_t i, float fallback) { return n.size() > i ? n[i] : fallback; };
        if (p.kind == "platform") Platform(p, n[0], n[1], n[2], n[3], n[4], opt(5, 3));
        if (p.kind == "block") Block(p, {n[0], n[1], n[2]}, {n[3], n[4], n[5]}, opt(6, 0));
        // The source gives each end as x, z, height, hence the swapped indices: a ramp beginning
        // "0 10 2" starts at x 0, y 2, z 10. The bridge below does the same.
        if (p.kind == "ramp") Ramp(p, {n[0], n[2], n[1]}, {n[3], n[5], n[4]}, n[6], opt(7, 1));
        if (p.kind == "disc") Disc(p, n[0], n[1], n[2], n[3], opt(4, 3));
        // Without a depth, the rock reaches down 1.3 times the radius: 13 for a radius of 10.
        if (p.kind == "island") Island(p, n[0], n[1], n[2], n[3], opt(4, n[3] * 1.3f));
        if (p.kind == "wall") Wall(p, n[0], n[1], n[2], n[3], n[4], n[5], opt(6, 1));
        if (p.kind == "pillar") Pillar(p, n[0], n[1], n[2], n[3]);
        if (p.kind == "tree") Tree(p, {n[0], n[1], n[2]}, opt(3, 1));
        if (p.kind == "bush") Bush(p, {n[0], n[1], n[2]}, opt(3, 1));
        if (p.kind == "rock") Rock(p, {n[0], n[1], n[2]}, opt(3, 1));
        if (p.kind == "flowers") Flowers(p, {n[0], n[1], n[2]}, opt(3, 2));
        if (p.kind == "cloud") Cloud(p, {n[0], n[1], n[2]}, opt(3, 1));
        if (p.kind == "arrow") Arrow(p, {n[0], n[1], n[2]}, n[3]);
        if (p.kind == "propfan") PropFan({n[0], n[1], n[2]}, n[3], n[4]);
        if (p.kind == "backdrop") Backdrop(n[0], n[1], n[2], n[3], n[4]);
        // Binds this piece to Paint, so the larger builders get its tint without knowing about
        // pieces. It captures by reference and must not be kept after this call.
        const Painter paint = [&](const std::string& material, const float4x4& place) {
            return Paint(material, p, place);
        };
        if (p.kind == "windmill") BuildWindmill(paint, {n[0], n[1], n[2]}, n[3], opt(4, 1));
        if (p.kind == "arch")
            BuildArch(paint, p.top, {n[0], n[1], n[2]}, n[3], n[4], n[5], opt(6, 2));
        if (p.kind == "bridge")
            BuildBridge(paint, {n[0], n[2], n[1]}, {n[3], n[5], n[4]}, opt(6, 3));
        if (p.kind == "tower") BuildTower(paint, p.top, n[0], n[1], n[2], n[3]);
    }

private:
    void Platform(const MapPiece& p, float x, float z, float top, float w, float d, float h)
    {
        MeshBuilder side = Paint(p.side, p), cap = Paint(p.top, p);
        // A platform thinner than 0.5 becomes all cap in height. With top 0 and h 3, the cap spans
        // -0.5 to 0 and the body -3 to -0.3, so the body's upper chamfer is hidden inside the cap.
        float capDepth = std::fmin(0.5f, h);
        ChamferBox(side, {x - w / 2, top - h, z - d / 2},
                   {x + w / 2, top - capDepth * 0.6f, z + d / 2}, 0.2f);
        float o = kCapOverhang;
        ChamferBox(cap, {x - w / 2 - o, top - capDepth, z - d / 2 - o},
                   {x + w / 2 + o, top, z + d / 2 + o}, 0.18f);
    }

    void Block(const MapPiece& p, float3 c, float3 size, float yaw)
    {
        // Factors apply from left to right: the block turns about its own centre, then moves.
        // Swapped, it would swing around the world origin.
        float4x4 place = float4x4::RotationY(yaw * kDeg) * float4x4::Translation(c);
        MeshBuilder b = Paint(p.top, p, place);
        // The chamfer is a fifth of the smallest side, at most 0.2, so a thin slab of 0.5 gets 0.1
        // and keeps its flat faces.
        ChamferBox(b, size * -0.5f, size * 0.5f,
                   std::fmin(0.2f, std::fmin(size.x, std::fmin(size.y, size.z)) * 0.2f));
    }

    void Ramp(const MapPiece& p, float3 a, float3 c, float w, float t)
    {
        // Top face from a to c, `w` wide, `t` thick below it.
        float3 d = c - a;
        // Horizontal and at right angles to the run, so the ramp never tips sideways. The ends
        // must differ in x or z, as a vertical run makes the cross product zero.
        float3 side = fw::Normalize(fw::Cross({0, 1, 0}, d)) * (w / 2);
        // Thickness is measured straight down, not square to the slope, which keeps the end faces
        // vertical.
        float3 down = {0, -t, 0};
        float3 q[8] = {a - side,        a + side,        c + side,        c - side,
                       a - side + down, a + side + down, c + side + down, c - side + down};
        // The middle of the eight corners, given to each face as the common inside point.
        float3 centre = (a + c) * 0.5f + down * 0.5f;
        MeshBuilder top = Paint(p.top, p), under = Paint(p.side, p);
        OrientedQuad(top, q[0], q[1], q[2], q[3], centre);
        OrientedQuad(under, q[4], q[5], q[6], q[7], centre);
        OrientedQuad(under, q[0], q[1], q[5], q[4], centre);
        OrientedQuad(under, q[1], q[2], q[6], q[5], centre);
        OrientedQuad(under, q[2], q[3], q[7], q[6], centre);
        OrientedQuad(under, q[3], q[0], q[4], q[7], centre);
    }

    void Disc(const MapPiece& p, float x, float z, float top, float r, float h)
    {
        // Three segments per unit of radius, but at least 10: radius 5 gives 15, radius 2 gives
        // 10.
        int segments = std::max(10, static_cast<int>(r * 3));
        MeshBuilder side = Paint(p.side, p), cap = Paint(p.top, p);
        float capDepth = std::fmin(0.5f, h);
        Cylinder(side, {x, top - h, z}, r, h - capDepth * 0.6f, segments);
        ChamferCylinder(cap, {x, top - capDepth, z}, r + kCapOverhang, capDepth, 0.18f, segments);
    }

    void Island(const MapPiece& p, float x, float z, float top, float r, float depth)
    {
        int segments = std::max(10, static_cast<int>(r * 2.5f));
        MeshBuilder cap = Paint(p.top, p), side = Paint(p.side, p), rock = Paint("cliff", p);
        ChamferCylinder(cap, {x, top - 0.5f, z}, r + kCapOverhang, 0.5f, 0.18f, segments);
        // The skirt runs from 1.6 to 0.3 below the top, ending inside the 0.5 deep cap. The rock
        // starts at its foot, so the island reaches 1.6 plus depth below the top.
        Cylinder(side, {x, top - 1.6f, z}, r, 1.3f, segments);
        // A jagged cone below, its ring pulled in and out a little.
        float3 tip = {x + (Rand(p, 3) - 0.5f) * r * 0.3f, top - 1.6f - depth,
                      z + (Rand(p, 4) - 0.5f) * r * 0.3f};
        float3 centre = {x, top - 1.6f - depth * 0.4f, z};
        std::vector<float3> ring, mid;
        for (int i = 0; i < segments; ++i) {
            float a = 2 * kPi * i / segments;
            // The index is added to a copy of the numbers so that each corner gets its own random
            // values; hashing p itself would give a plain regular ring.
            MapPiece salted = p;
            salted.numbers.push_back(static_cast<float>(i));
            // Between 0.85 and 0.97 of the radius, which tucks the rock's upper edge under the
            // skirt.
            float rr = r * (0.97f - 0.12f * Rand(salted, 5));
            ring.push_back({x + rr * std::sin(a), top - 1.6f, z + rr * std::cos(a)});
            // The middle ring is narrower, 0.55 to 0.7 of the radius, and sits 45 to 60 percent of
            // the way down. Its small twist breaks up the straight edges.
            float rm = r * (0.55f + 0.15f * Rand(salted, 6));
            mid.push_back({x + rm * std::sin(a + 0.2f),
                           top - 1.6f - depth * (0.45f + 0.15f * Rand(salted, 8)),
                           z + rm * std::cos(a + 0.2f)});
        }
        for (int i = 0; i < segments; ++i) {
            // The last corner joins back to the first, closing the ring.
            int j = (i + 1) % segments;
            OrientedQuad(rock, ring[i], ring[j], mid[j], mid[i], centre);
            OrientedTriangle(rock, mid[i], mid[j], tip, centre);
        }
    }

    void Wall(const MapPiece& p, float x0, float z0, float x1, float z1, float bottom, float top,
              float t)
    {
        float3 a = {x0, 0, z0}, c = {x1, 0, z1};
        float len = fw::Length(c - a);
        // Turns the box's z axis onto the line between the ends. From (0, 0) to (3, 4) the wall is
        // 5 long and centred at (1.5, 2).
        float yaw = std::atan2(c.x - a.x, c.z - a.z);
        float4x4 place = float4x4::RotationY(yaw) * float4x4::Translation((a + c) * 0.5f);
        MeshBuilder b = Paint(p.top, p, place);
        // Bottom and top are world heights, because the place moves the box only in x and z.
        ChamferBox(b, {-t / 2, bottom, -len / 2}, {t / 2, top, len / 2},
                   std::fmin(0.15f, t * 0.2f));
    }

    void Pillar(const MapPiece& p, float x, float z, float top, float r)
    {
        MeshBuilder b = Paint(p.top, p);
        // The foot is 80 below the top, so a pillar with top 5 ends at -75.
        Cylinder(b, {x, top - 80, z}, r, 80, 10, Rand(p, 2));
    }

    void Tree(const MapPiece& p, float3 at, float s)
    {
        MeshBuilder trunk = Paint("wood_dark", p);
        // The trunk starts 0.3 below the given point, whatever the scale, so no gap shows on
        // uneven ground.
        Frustum(trunk, at - float3{0, 0.3f, 0}, 0.45f * s, 0.3f * s, 2.6f * s, 7);
        // The kind of tree follows from its numbers, so moving one may switch it between the
        // pointed and the round crown.
        if (Rand(p, 1) < 0.5f) {
            MeshBuilder crown = Paint("leaf", p);
            Frustum(crown, at + float3{0, 1.8f * s, 0}, 2.2f * s, 0.9f * s, 2.2f * s, 8, 0.3f);
            Cone(crown, at + float3{0, 3.6f * s, 0}, 1.7f * s, 2.6f * s, 8, 0.7f);
        } else {
            MeshBuilder crown = Paint(Rand(p, 9) < 0.5f ? "leaf" : "leaf_light", p);
            Sphere(crown, at + float3{0, 3.6f * s, 0}, 2.0f * s, 8, 5);
            Sphere(crown, at + float3{0.9f * s, 3.0f * s, 0.4f * s}, 1.2f * s, 7, 4);
        }
    }

    void Bush(const MapPiece& p, float3 at, float s)
    {
        MeshBuilder b = Paint("leaf_light", p);
        // Each ball is centred lower than its own radius and so sinks into the ground. The layout
        // is fixed; bushes differ by scale and tint.
        Sphere(b, at + float3{0, 0.5f * s, 0}, 0.9f * s, 7, 4);
        Sphere(b, at + float3{0.8f * s, 0.35f * s, 0.2f * s}, 0.65f * s, 6, 4);
        Sphere(b, at + float3{-0.7f * s, 0.3f * s, -0.3f * s}, 0.6f * s, 6, 4);
    }

    void Rock(const MapPiece& p, float3 at, float s)
    {
        float4x4 place = float4x4::RotationY(Rand(p, 1) * 2 * kPi) * float4x4::Translation(at);
        MeshBuilder b = Paint("stone_dark", p, place);
        ChamferBox(b, {-0.9f * s, -0.2f, -0.7f * s}, {0.9f * s, 0.9f * s, 0.7f * s}, 0.3f * s);
    }

    void Flowers(const MapPiece& p, float3 at, float r)
    {
        for (int i = 0; i < 7; ++i) {
            MapPiece salted = p;
            salted.numbers.push_back(static_cast<float>(i));
            // The square root spreads the flowers evenly over the circle; without it they would
            // crowd the middle. A random 0.25 lands at half the radius.
            float a = Rand(salted, 1) * 2 * kPi, d = std::sqrt(Rand(salted, 2)) * r;
            float3 c = at + float3{d * std::sin(a), 0, d * std::cos(a)};
            MeshBuilder stem = Paint("leaf", salted);
            Cylinder(stem, c, 0.05f, 0.45f, 4);
            MeshBuilder bloom =
                Paint(Rand(salted, 3) < 0.5f ? "bloom_pink" : "bloom_yellow", salted);
            Sphere(bloom, c + float3{0, 0.5f, 0}, 0.17f, 5, 3);
        }
    }

    void Cloud(const MapPiece& p, float3 at, float s)
    {
        MeshBuilder b = Paint("cloud", p);
        Sphere(b, at, 2.2f * s, 8, 5);
        Sphere(b, at + float3{2.3f * s, -0.5f * s, 0.3f * s}, 1.6f * s, 7, 4);
        Sphere(b, at + float3{-2.2f * s, -0.6f * s, -0.2f * s}, 1.5f * s, 7, 4);
        Sphere(b, at + float3{0.6f * s, 0.9f * s, -0.6f * s}, 1.4f * s, 7, 4);
    }

    void Arrow(const MapPiece& p, float3 at, float yaw)
    {
        float4x4 place = float4x4::RotationY(yaw * kDeg) * float4x4::Translation(at);
        MeshBuilder b = Paint("marker", p, place);
        const float t = 0.06f;
        // The shaft and the head below point along local +z, so yaw 0 aims the arrow at world +z.
        Slab(b, {{-0.35f, 0, -1.2f}, {0.35f, 0, -1.2f}, {0.35f, 0, 0.2f}, {-0.35f, 0, 0.2f}},
             {0, t, 0});
        Slab(b, {{-0.9f, 0, 0.2f}, {0.9f, 0, 0.2f}, {0, 0, 1.3f}}, {0, t, 0});
    }

    void PropFan(float3 at, float yaw, float pitch)
    {
        // Pitch comes before yaw, so the fan tilts about its own sideways axis and is then turned
        // to its heading.
        float4x4 place = float4x4::RotationX(pitch * kDeg) * float4x4::RotationY(yaw * kDeg) *
                         float4x4::Translation(at);
        BuildFanFrame(m_model, *m_node, m_palette, place);
        // The blade turn is applied before the place, about the fan's own z axis; after it, the
        // blades would leave the frame.
        BuildFanBlades(m_model, *m_node, m_palette, float4x4::RotationZ(17 * kDeg) * place);
    }

    void Backdrop(float z, float w, float h, float cy, float horizonV)
    {
        ContentMaterial sky;
        sky.name = "backdrop";
        // Black base and white emission make the picture show at its own brightness, whatever the
        // scene's lights do.
        sky.baseColor = {0, 0, 0, 1};
        sky.roughness = 1;
        sky.emissive = {1, 1, 1};
        sky.emissiveTexture = "../Skydome/sky.png";  // the skydome's picture, shipped once
        MeshBuilder b(m_node->Primitive(m_model.AddMaterial(sky)));
        // Shows a strip 0.32 of the picture high with horizonV at the lower edge: 0.5 maps the
        // quad to 0.18 through 0.5.
        float v0 = horizonV - 0.32f;
        b.FlatQuad({-w / 2, cy + h / 2, z}, {w / 2, cy + h / 2, z}, {w / 2, cy - h / 2, z},
                   {-w / 2, cy - h / 2, z}, {0, v0}, {1, v0}, {1, horizonV}, {0, horizonV});
    }

    // Held by reference, so palette and model must outlive the maker.
    const Palette& m_palette;
    ContentModel& m_model;
    ContentNode* m_node;
};

}  // namespace

bool BuildMap(const LevelSource& level, const Palette& palette, ContentModel& model,
              std::string& error, PartLog* parts)
{
    // All pieces are checked before the maker adds its node, so a failure leaves the model
    // untouched. An empty name is allowed for pieces without a material. Names fixed in the
    // shapes, such as "cliff" or "leaf", are not looked up here and must be in the palette.
    for (const auto& piece : level.pieces)
        for (const auto* material : {&piece.top, &piece.side})
            if (!material->empty() && !palette.Has(*material)) {
                error = level.file + ":" + std::to_string(piece.line) + ": unknown material '" +
                        *material + "'";
                return false;
            }
    MapMaker maker(palette, model, parts);
    for (const auto& piece : level.pieces) {
        if (parts) {
            // Set before the piece is drawn, because the node's log tags triangles as they are
            // added.
            parts->line = piece.line;
            parts->piece = piece.kind;
        }
        maker.Piece(piece);
    }
    return true;
}

}  // namespace tools
