/*
 * Builds the models of the player's rig, fans, goal, switches, wind column and sky from simple
 * solids. The palette models set up a Maker, ask Paint for a builder per material, add shapes in
 * local coordinates and hand the result out with Take; the wind, tape, pointer and sky models make
 * their own material and take no palette. Matrix products apply their left factor first, so a
 * piece's own turn comes before its place in the model. Pieces that must meet or clear one another
 * often do so through literal numbers in separate functions, so a change to one size needs a look
 * at its neighbours.
 */
#include "tools/content/ContentObjects.h"

#include <cmath>
#include <vector>

#include "tools/content/Shapes.h"

namespace tools {

using fw::float3;
using fw::float4x4;

namespace {

// One model with one node; Paint hands out a builder for a palette material.
class Maker {
public:
    Maker(const Palette& p, const std::string& nodeName) : m_palette(p)
    {
        m_node = &m_model.AddNode(nodeName);
    }
    // Calls with the same material append to the same primitive, but each returned builder starts
    // with its own white colour and the given transform.
    MeshBuilder Paint(const std::string& material, const float4x4& place = {})
    {
        MeshBuilder b(m_node->Primitive(m_palette.Use(m_model, material)));
        b.SetTransform(place);
        return b;
    }
    ContentModel& Model() { return m_model; }
    ContentNode& Node() { return *m_node; }
    // Moves the model out, so this is the last call on a Maker; m_node must not be used after it.
    ContentModel Take() { return std::move(m_model); }

private:
    // Held by reference: the palette has to outlive the Maker.
    const Palette& m_palette;
    ContentModel m_model;
    ContentNode* m_node;
};

// Local +y becomes +z (round solids built along y then face the fan axis).
float4x4 AlongZ() { return float4x4::RotationX(90 * kDeg); }
// Local +y becomes +x.
float4x4 AlongX() { return float4x4::RotationZ(-90 * kDeg); }

// Blended, fully rough and non-metallic. SkyModel clears the blend flag afterwards because its
// sphere is opaque.
ContentMaterial Unlit(const std::string& name, const std::string& texture, fw::float4 colour)
{
    ContentMaterial m;
    m.name = name;
    m.baseColor = colour;
    m.baseColorTexture = texture;
    m.metallic = 0;
    m.roughness = 1;
    m.blend = true;
    return m;
}

void Canopy(Maker& m)
{
    // An arched parafoil: stripes across the span, a thin shell with edges.
    const int spans = 12;
    const float halfSpan = 2.3f, rise = 1.3f, front = 0.85f, back = -0.7f, shell = 0.07f;
    const char* stripes[] = {"sail_red", "sail_white", "sail_blue", "sail_white"};
    // Height of the upper skin: a span-wise arch plus a small front-to-back bulge. At x 0, z 0.1
    // it is 1.3 + 0.12 = 1.42; at the tips the arch is 0, and at the back edge, z -0.7, the bulge
    // is 0.
    auto top = [&](float x, float z) {
        float t = x / halfSpan;
        // The clamp guards the tips, where rounding could make 1 - t * t slightly negative and a
        // fractional power of that is not a number.
        float arch = rise * std::pow(std::fmax(0.0f, 1 - t * t), 0.55f);
        float camber = 0.12f * (1 - std::pow((z - 0.1f) / 0.8f, 2.0f));
        return float3{x, arch + camber, z};
    };
    for (int i = 0; i < spans; ++i) {
        MeshBuilder b = m.Paint(stripes[i % 4]);
        float x0 = -halfSpan + 2 * halfSpan * i / spans,
              x1 = -halfSpan + 2 * halfSpan * (i + 1) / spans;
        // Two rows of quads that meet at z 0.1, the crest of the bulge, so the ridge falls on an
        // edge.
        const float zs[] = {back, 0.1f, front};
        for (int k = 0; k < 2; ++k) {
            float3 a = top(x0, zs[k]), c = top(x1, zs[k]), d = top(x1, zs[k + 1]),
                   e = top(x0, zs[k + 1]);
            float3 down = {0, -shell, 0};
            // The last argument is a point on the inner side of the face: 1 below for the upper
            // skin, 1 above for the lower one.
            OrientedQuad(b, a, c, d, e, (a + d) * 0.5f + float3{0, -1, 0});
            OrientedQuad(b, a + down, c + down, d + down, e + down,
                         (a + d) * 0.5f + float3{0, 1, 0});
        }
        for (float z : {back, front}) {
            float3 a = top(x0, z), c = top(x1, z);
            float3 inside = (a + c) * 0.5f + float3{0, -shell * 0.5f, z > 0 ? -1.0f : 1.0f};
            OrientedQuad(b, a, c, c + float3{0, -shell, 0}, a + float3{0, -shell, 0}, inside);
        }
        // Only the two outermost spans get a side wall; between neighbouring spans it would lie
        // hidden inside the shell.
        if (i == 0 || i == spans - 1) {
            float x = i == 0 ? x0 : x1;
            for (int k = 0; k < 2; ++k) {
                float3 a = top(x, zs[k]), e = top(x, zs[k + 1]);
                float3 inside = (a + e) * 0.5f + float3{i == 0 ? 1.0f : -1.0f, 0, 0};
                OrientedQuad(b, a, e, e + float3{0, -shell, 0}, a + float3{0, -shell, 0}, inside);
            }
        }
    }
}

}  // namespace

ContentModel PlayerHitBoxModel(const Palette& p)
{
    Maker m(p, "PlayerHitBox");
    MeshBuilder b = m.Paint("hitbox");
    // Raised by its own radius, so the sphere's lowest point is at the origin.
    Sphere(b, {0, kHitBoxRadius, 0}, kHitBoxRadius, 16, 10);
    return m.Take();
}

ContentModel PlayerBallModel(const Palette& p)
{
    Maker m(p, "PlayerBall");
    MeshBuilder body = m.Paint("body");
    Sphere(body, {0, kBodyHeight, 0}, kBodyRadius, 14, 9);
    MeshBuilder stripe = m.Paint("body_stripe");
    // The ring follows the ball's surface: 0.08 below the centre the ball is sqrt(0.7 * 0.7 - 0.08
    // * 0.08) = 0.695 wide, so about half of the 0.07 tube shows.
    Torus(stripe, {0, 1.22f, 0}, 0.69f, 0.07f, 20, 5);
    MeshBuilder eye = m.Paint("eye"), shine = m.Paint("eye_shine");
    for (float s : {-1.0f, 1.0f}) {
        // Scaling comes first, so it stretches the eye about its own centre. The other order would
        // scale the offset too and lift the eye to 1.45 * 1.45 = 2.10, above the ball's top at
        // 2.0.
        eye.SetTransform(float4x4::Scale(1, 1.45f, 1) *
                         float4x4::Translation(s * 0.24f, 1.45f, 0.6f));
        Sphere(eye, {0, 0, 0}, 0.1f, 8, 5);
        // The 0.03 is not multiplied by s: both highlights sit on the same side of their eyes, as
        // from one light.
        Sphere(shine, {s * 0.24f + 0.03f, 1.51f, 0.685f}, 0.035f, 6, 4);
    }
    // Fork plates hold the roller's axle.
    MeshBuilder frame = m.Paint("frame");
    for (float s : {-1.0f, 1.0f}) {
        // The plates start at x 0.39, so the axle's ends at 0.4 in RollerModel just enter them
        // while the hub, ending at 0.33, turns clear.
        ChamferBox(frame, {s * 0.44f - 0.05f, 0.35f, -0.16f}, {s * 0.44f + 0.05f, 1.05f, 0.16f},
                   0.03f);
    }
    // Crossbar that joins the tops of both plates, flush with their outer faces at 0.49.
    ChamferBox(frame, {-0.49f, 0.95f, -0.18f}, {0.49f, 1.08f, 0.18f}, 0.03f);
    return m.Take();
}

ContentModel RollerModel(const Palette& p)
{
    Maker m(p, "Roller");
    // Turned about x around its own origin, which the game puts 0.5 above the feet.
    const int segments = 14;
    // The segments alternate between two shades so the turning can be seen. The count must stay
    // even, or two equal shades would meet where the ring closes.
    for (int i = 0; i < segments; ++i) {
        MeshBuilder tyre = m.Paint("tyre", AlongX());
        tyre.SetColor(i % 2 ? fw::float4{1, 1, 1, 1} : fw::float4{0.78f, 0.8f, 0.86f, 1});
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        auto rim = [&](float y, float r, float a) {
            return float3{r * std::sin(a), y, r * std::cos(a)};
        };
        float3 inside = {0, 0, 0};
        OrientedQuad(tyre, rim(-0.22f, kRollerRadius, a0), rim(-0.22f, kRollerRadius, a1),
                     rim(0.22f, kRollerRadius, a1), rim(0.22f, kRollerRadius, a0), inside);
        // Bevels the tyre's edges from radius 0.5 at 0.22 to radius 0.42 at 0.3, the hub's radius,
        // so no gap is left between tyre and hub.
        for (float s : {-1.0f, 1.0f}) {
            OrientedQuad(tyre, rim(s * 0.22f, kRollerRadius, a0), rim(s * 0.22f, kRollerRadius, a1),
                         rim(s * 0.3f, 0.42f, a1), rim(s * 0.3f, 0.42f, a0), inside);
        }
    }
    MeshBuilder hub = m.Paint("hub", AlongX());
    // Cylinders start at their base, so a base at -0.33 and a height of 0.66 centre the hub on the
    // origin. The thinner axle below does the same with 0.4 and 0.8.
    Cylinder(hub, {0, -0.33f, 0}, 0.42f, 0.66f, 14);
    Cylinder(hub, {0, -0.4f, 0}, 0.1f, 0.8f, 8);
    return m.Take();
}

ContentModel BoltModel(const Palette& p)
{
    Maker m(p, "Bolt");
    MeshBuilder mast = m.Paint("mast");
    // Long enough to stay in the body when raised by 0.7.
    Cylinder(mast, {0, 1.3f, 0}, 0.075f, 1.0f, 8);
    // A collar from 2.25 to 2.33 that caps the mast, whose own top is at 2.3.
    Cylinder(mast, {0, 2.25f, 0}, 0.11f, 0.08f, 8);
    return m.Take();
}

ContentModel WeathercockModel(const Palette& p)
{
    Maker m(p, "Weathercock");
    const float y = 2.62f;
    MeshBuilder pin = m.Paint("mast");
    // Starts at 2.3, the height where BoltModel's mast ends, and runs up to 2.78, into the ball
    // centred at 2.8.
    Cylinder(pin, {0, 2.3f, 0}, 0.04f, 0.48f, 6);
    Sphere(pin, {0, 2.8f, 0}, 0.075f, 8, 5);
    // The head points into the wind (local -z); the fin trails downwind (+z).
    MeshBuilder vane = m.Paint("vane");
    Beam(vane, {0, y, -0.35f}, {0, y, 0.5f}, 0.035f);
    MeshBuilder head = m.Paint("vane_head");
    // A slab is an outline pushed along a vector. Starting 0.03 low and pushing 0.06 up centres
    // the head on the vane's height; the tail does the same sideways with 0.015 and 0.03.
    Slab(head, {{0, y - 0.03f, -0.78f}, {0.21f, y - 0.03f, -0.33f}, {-0.21f, y - 0.03f, -0.33f}},
         {0, 0.06f, 0});
    MeshBuilder tail = m.Paint("vane_tail");
    Slab(tail, {{-0.015f, y, 0.25f}, {-0.015f, y + 0.24f, 0.62f}, {-0.015f, y - 0.2f, 0.62f}},
         {0.03f, 0, 0});
    return m.Take();
}

ContentModel KitePoleModel(const Palette& p)
{
    Maker m(p, "KitePole");
    // Scaled sideways from 0.1 (closed) to 1 (open) about the mast.
    MeshBuilder rods = m.Paint("frame");
    // The rods end at x 2.3, the canopy's half span, and just under kSailBase, where the sail's
    // origin hangs. Change the canopy's span and these ends have to follow.
    for (float s : {-1.0f, 1.0f}) {
        Beam(rods, {s * 0.12f, 1.85f, 0}, {s * 2.3f, kSailBase - 0.02f, 0.05f}, 0.045f);
    }
    // The lines end 0.02 inside the canopy's corners: x 2.28 of 2.3, z -0.68 of -0.7 and 0.83 of
    // 0.85.
    MeshBuilder lines = m.Paint("kite_line");
    for (float s : {-1.0f, 1.0f})
        for (float z : {-0.68f, 0.83f})
            Beam(lines, {s * 0.1f, 1.9f, 0}, {s * 2.28f, kSailBase, z}, 0.012f);
    MeshBuilder tips = m.Paint("vane_tail");
    for (float s : {-1.0f, 1.0f}) Sphere(tips, {s * 2.3f, kSailBase - 0.02f, 0.05f}, 0.09f, 8, 5);
    return m.Take();
}

ContentModel KiteSailModel(const Palette& p)
{
    Maker m(p, "KiteSail");
    // Origin at the wing line; the game stretches it upward from here.
    Canopy(m);
    return m.Take();
}

// Adds to a node the caller owns, so the blades can join other geometry there. The axis is local z
// before place is applied, and the blades' slabs are centred on z 0.
void BuildFanBlades(ContentModel& model, ContentNode& node, const Palette& p, const float4x4& place)
{
    MeshBuilder blade(node.Primitive(p.Use(model, "fan_blade")));
    MeshBuilder tip(node.Primitive(p.Use(model, "fan_tip")));
    MeshBuilder hub(node.Primitive(p.Use(model, "fan_hub")));
    for (int k = 0; k < 5; ++k) {
        // Pitches the blade 28 degrees about its own length, then steps it round the axis, then
        // places it. Five steps of 72 degrees close the circle; pitching after the step would tilt
        // the blades unequally.
        float4x4 t = float4x4::RotationY(28 * kDeg) * float4x4::RotationZ(k * 72 * kDeg) * place;
        blade.SetTransform(t);
        tip.SetTransform(t);
        Slab(blade,
             {{-0.3f, 0.42f, -0.05f},
              {0.3f, 0.42f, -0.05f},
              {0.62f, 1.85f, -0.05f},
              {-0.62f, 1.85f, -0.05f}},
             {0, 0, 0.1f});
        // The tip continues the blade from its outer edge at 1.85. Its farthest corner is about
        // 2.29 from the axis, which leaves room inside the duct's inner radius of 2.45.
        Slab(tip,
             {{-0.62f, 1.85f, -0.05f},
              {0.62f, 1.85f, -0.05f},
              {0.55f, 2.22f, -0.05f},
              {-0.3f, 2.26f, -0.05f}},
             {0, 0, 0.1f});
    }
    hub.SetTransform(AlongZ() * place);
    // Radius 0.5 covers the blade roots, which begin at 0.42. The cylinder ends at -0.35 + 0.45 =
    // 0.1, where the cone takes over.
    Cylinder(hub, {0, -0.35f, 0}, 0.5f, 0.45f, 12);
    Cone(hub, {0, 0.1f, 0}, 0.5f, 0.42f, 12);
}

// Everything is built along y and turned by z, so y here is depth along the fan's axis. The duct
// runs from -0.75 to 0.55 with a trim ring at either end.
void BuildFanFrame(ContentModel& model, ContentNode& node, const Palette& p, const float4x4& place)
{
    float4x4 z = AlongZ() * place;
    MeshBuilder duct(node.Primitive(p.Use(model, "fan_housing")));
    duct.SetTransform(z);
    Tube(duct, {0, -0.75f, 0}, 2.72f, 2.45f, 1.3f, 24);
    MeshBuilder trim(node.Primitive(p.Use(model, "fan_trim")));
    trim.SetTransform(z);
    Torus(trim, {0, -0.75f, 0}, 2.6f, 0.17f, 24, 6);
    Torus(trim, {0, 0.55f, 0}, 2.6f, 0.17f, 24, 6);
    // The front guard lies at 0.62, ahead of the hub cone in BuildFanBlades, whose point reaches
    // 0.1 + 0.42 = 0.52.
    Torus(trim, {0, 0.62f, 0}, 1.15f, 0.04f, 16, 4);
    Torus(trim, {0, 0.62f, 0}, 1.9f, 0.04f, 20, 4);
    MeshBuilder motor(node.Primitive(p.Use(model, "fan_motor")));
    motor.SetTransform(z);
    // The motor ends at -1.25 + 0.8 = -0.45, which leaves 0.1 to the hub's back at -0.35. The
    // negative height makes the cone point backwards.
    Cylinder(motor, {0, -1.25f, 0}, 0.58f, 0.8f, 12);
    Cone(motor, {0, -1.25f, 0}, 0.58f, -0.3f, 12);
    for (int k = 0; k < 6; ++k) {
        float a = k * kPi / 3;
        float3 dir = {std::sin(a), 0, std::cos(a)};
        Beam(trim, dir * 0.3f + float3{0, 0.62f, 0}, dir * 2.5f + float3{0, 0.62f, 0}, 0.03f);
    }
    // Three struts, turned 30 degrees from the guard's spokes, carry the motor. They end at radius
    // 2.5, inside the duct's wall between 2.45 and 2.72.
    for (int k = 0; k < 3; ++k) {
        float a = k * 2 * kPi / 3 + kPi / 6;
        float3 dir = {std::sin(a), 0, std::cos(a)};
        Beam(motor, dir * 0.45f + float3{0, -0.9f, 0}, dir * 2.5f + float3{0, -0.6f, 0}, 0.07f);
    }
}

ContentModel FanBladesModel(const Palette& p)
{
    Maker m(p, "Fan");
    BuildFanBlades(m.Model(), m.Node(), p, {});
    return m.Take();
}

ContentModel FanFrameModel(const Palette& p)
{
    Maker m(p, "FanFrame");
    BuildFanFrame(m.Model(), m.Node(), p, {});
    return m.Take();
}

ContentModel FanHitboxModel(const Palette& p)
{
    Maker m(p, "FanFrameHitbox");
    MeshBuilder b = m.Paint("hitbox", AlongZ());
    // One plain cylinder stands in for the detailed frame: from -1.3 to 0.65 along the axis, with
    // radius 2.85 to take in the trim rings, which reach 2.6 + 0.17 = 2.77.
    Cylinder(b, {0, -1.3f, 0}, 2.85f, 1.95f, 16);
    return m.Take();
}

ContentModel TornadoModel(const std::string& texture, float radius)
{
    ContentModel model;
    ContentNode& node = model.AddNode("Tornado");
    int mat = model.AddMaterial(Unlit("wind", texture, {1, 1, 1, 1}));
    MeshBuilder b(node.Primitive(mat));
    const int segments = 20;
    // Two open layers; u follows the angle so stacked segments meet seamlessly.
    // Each segment is densest in its middle, so the column reads as rings of
    // wind and the step in width between segments does not show.
    const float radii[] = {radius - 0.05f, radius * 0.8f};
    const float layerAlpha[] = {1.0f, 0.6f};
    const float heights[] = {0, 0.5f, 1};
    const float rowAlpha[] = {0.3f, 1.0f, 0.3f};
    for (int layer = 0; layer < 2; ++layer) {
        // The scale must be a whole number, so that u at the closing column is a full repeat away
        // from u at the first.
        float r = radii[layer], uScale = layer == 0 ? 2.0f : 1.0f;
        uint32_t first = 0;
        for (int row = 0; row < 3; ++row) {
            b.SetColor({1, 1, 1, layerAlpha[layer] * rowAlpha[row]});
            // Runs one past the last segment: the closing column repeats the first one's position
            // with its own u. A row therefore has 21 vertices.
            for (int i = 0; i <= segments; ++i) {
                float a = 2 * kPi * i / segments;
                float3 n = {std::sin(a), std::cos(a), 0};
                uint32_t v = b.Vertex(n * r + float3{0, 0, kWindSegment * heights[row]}, n,
                                      {uScale * i / segments, heights[row]});
                if (row == 0 && i == 0) first = v;
            }
        }
        // Joins neighbouring rows. In the first layer, row 1 and i 2 give v0 = 21 + 2 = 23, v1 =
        // 24, v2 = 45 and v3 = 44; the second layer starts at first = 63.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < segments; ++i) {
                uint32_t v0 = first + row * (segments + 1) + i, v1 = v0 + 1;
                uint32_t v2 = v1 + segments + 1, v3 = v0 + segments + 1;
                b.Triangle(v0, v1, v2);
                b.Triangle(v0, v2, v3);
            }
    }
    return model;
}

ContentModel GoalModel(const Palette& p)
{
    Maker m(p, "Goal");
    // A pedestal around the fan that lies 1 below the goal point.
    MeshBuilder base = m.Paint("goal_base");
    // The pedestal runs from -2.2 to -0.8, the height where the gold rings and the posts begin.
    Tube(base, {0, -2.2f, 0}, 3.9f, 2.55f, 1.4f, 28);
    MeshBuilder gold = m.Paint("goal_gold");
    Torus(gold, {0, -0.8f, 0}, 3.2f, 0.16f, 28, 6);
    Torus(gold, {0, -0.8f, 0}, 2.6f, 0.1f, 28, 5);
    // Four posts on the diagonals, each from -0.8 to 1.2. The ball's centre is at 1.5 and its
    // radius 0.34, so it overlaps the post's top by 0.04.
    for (int k = 0; k < 4; ++k) {
        float a = kPi / 4 + k * kPi / 2;
        float3 at = {3.55f * std::sin(a), -0.8f, 3.55f * std::cos(a)};
        Cylinder(base, at, 0.2f, 2.0f, 8);
        Sphere(gold, at + float3{0, 2.3f, 0}, 0.34f, 10, 6);
    }
    return m.Take();
}

ContentModel GoalTapeModel()
{
    ContentModel model;
    ContentNode& node = model.AddNode("GoalTape");
    int mat = model.AddMaterial(Unlit("tape", "goaltape.png", {1, 1, 1, 1}));
    MeshBuilder b(node.Primitive(mat));
    const int segments = 40;
    const float r = kGoalTapeRadius, h = kGoalTapeHeight;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        // u runs against the angle so the words read left to right from outside.
        float u0 = -4.0f * i / segments, u1 = -4.0f * (i + 1) / segments;
        float3 p0 = {r * std::sin(a0), 0, r * std::cos(a0)},
               p1 = {r * std::sin(a1), 0, r * std::cos(a1)};
        float3 up = {0, h, 0};
        // The corner's radius vector serves as its normal; its length of 3.3 does not matter
        // because the builder normalizes it.
        uint32_t v0 = b.Vertex(p0, p0, {u0, 1}), v1 = b.Vertex(p1, p1, {u1, 1});
        uint32_t v2 = b.Vertex(p1 + up, p1, {u1, 0}), v3 = b.Vertex(p0 + up, p0, {u0, 0});
        b.Triangle(v0, v1, v2);
        b.Triangle(v0, v2, v3);
    }
    return model;
}

ContentModel SwitchBaseModel(const Palette& p)
{
    Maker m(p, "SwitchBase");
    MeshBuilder base = m.Paint("switch_base");
    // The inner radius of 1.32 leaves 0.08 around the button, whose radius is 1.24.
    Tube(base, {0, 0, 0}, 1.95f, 1.32f, kSocketTop, 24);
    MeshBuilder rim = m.Paint("switch_rim");
    Torus(rim, {0, kSocketTop, 0}, 1.64f, 0.07f, 24, 5);
    for (int k = 0; k < 8; ++k) {
        float a = k * kPi / 4 + kPi / 8;
        Sphere(rim, {1.85f * std::sin(a), kSocketTop - 0.05f, 1.85f * std::cos(a)}, 0.1f, 6, 4);
    }
    return m.Take();
}

// Both states share one shape and differ only in node name and material, so either can take the
// other's place.
ContentModel SwitchButtonModel(const Palette& p, bool on)
{
    Maker m(p, on ? "SwitchOn" : "Switch");
    MeshBuilder b = m.Paint(on ? "button_on" : "button_off");
    // Sinks 0.7 when pressed; its foot stays under the ground.
    ChamferCylinder(b, {0, kButtonTop - 1.0f, 0}, 1.24f, 1.0f, 0.16f, 20);
    return m.Take();
}

ContentModel PointerModel()
{
    ContentModel model;
    ContentNode& node = model.AddNode("Pointer");
    int mat = model.AddMaterial(Unlit("glow", "", {0.2f, 0.75f, 1.0f, 1}));
    MeshBuilder b(node.Primitive(mat));
    // Points along local -z: the game turns local +z to where the wind comes from.
    const float y = kPointerHeight, t = 0.22f;
    // Shaft and head share the edge at z -0.15, and both are 0.22 thick, measured upward from y.
    Slab(b, {{-0.25f, y, 1.1f}, {0.25f, y, 1.1f}, {0.25f, y, -0.15f}, {-0.25f, y, -0.15f}},
         {0, t, 0});
    Slab(b, {{-0.75f, y, -0.15f}, {0.75f, y, -0.15f}, {0, y, -1.35f}}, {0, t, 0});
    return model;
}

ContentModel PointerLightModel()
{
    ContentModel model;
    ContentNode& node = model.AddNode("PointerProjectLight");
    int mat = model.AddMaterial(Unlit("beam", "", {0.35f, 0.85f, 1.0f, 1}));
    MeshBuilder b(node.Primitive(mat));
    const int segments = 20;
    // The beam starts 0.1 under the arrow and ends 0.15 above the raised button, at 0.75.
    const float top = kPointerHeight - 0.1f, bottom = kButtonTop + 0.15f;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        auto at = [&](float r, float y, float a) {
            return float3{r * std::sin(a), y, r * std::cos(a)};
        };
        // Opacity comes from the vertex colours: 0.04 at the narrow top and 0.4 at the wide foot,
        // blended in between.
        b.SetColor({1, 1, 1, 0.04f});
        uint32_t t0 = b.Vertex(at(0.35f, top, a0), at(1, 0, a0), {0, 0});
        uint32_t t1 = b.Vertex(at(0.35f, top, a1), at(1, 0, a1), {0, 0});
        b.SetColor({1, 1, 1, 0.4f});
        uint32_t b0 = b.Vertex(at(1.3f, bottom, a0), at(1, 0, a0), {0, 0});
        uint32_t b1 = b.Vertex(at(1.3f, bottom, a1), at(1, 0, a1), {0, 0});
        b.Triangle(b0, b1, t1);
        b.Triangle(b0, t1, t0);
    }
    return model;
}

ContentModel SkyModel(const std::string& texture)
{
    ContentModel model;
    ContentNode& node = model.AddNode("Sky");
    ContentMaterial sky = Unlit("sky", texture, {1, 1, 1, 1});
    sky.blend = false;
    MeshBuilder b(node.Primitive(model.AddMaterial(sky)));
    const int segments = 32, rings = 16;
    // Row by row, 17 rows of 33: the vertex for ring i and column j is at i * 33 + j. Column 32
    // repeats column 0 with u = 1, so the last strip does not run back across the whole texture.
    std::vector<uint32_t> index;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segments; ++j) {
            float lat = kPi * i / rings, lon = 2 * kPi * j / segments;
            float3 d = {std::sin(lat) * std::sin(lon), std::cos(lat),
                        std::sin(lat) * std::cos(lon)};
            index.push_back(
                b.Vertex(d * kSkyRadius, -d,
                         {static_cast<float>(j) / segments, static_cast<float>(i) / rings}));
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // The corners are ordered so the faces look inward, matching the normals of -d,
            // because the sky is seen from inside.
            uint32_t a = index[i * (segments + 1) + j], c = index[(i + 1) * (segments + 1) + j];
            uint32_t d = index[(i + 1) * (segments + 1) + j + 1],
                     e = index[i * (segments + 1) + j + 1];
            // At the poles one triangle of the quad has two corners on the pole: keep the other.
            if (i < rings - 1) b.Triangle(a, d, c);
            if (i > 0) b.Triangle(a, e, d);
        }
    return model;
}

}  // namespace tools
