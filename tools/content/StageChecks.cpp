#include "tools/content/StageChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "app/C_Camera.h"
#include "game/stage/C_Stage.h"
#include "tools/content/ContentObjects.h"
#include "tools/content/MapBuilder.h"

namespace tools {

using fw::float3;

namespace {

// In doubles: a map's coordinates reach a few hundred, where a float's step (3e-5) is
// not far below the tolerances here.
struct V3 {
    double x, y, z;
};
V3 D(float3 p) { return {p.x, p.y, p.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(V3 a) { return std::sqrt(Dot(a, a)); }

std::string Num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::fabs(v) < 0.005 ? 0.0 : v);
    return text;
}

std::string Point(V3 p) { return "(" + Num(p.x) + ", " + Num(p.y) + ", " + Num(p.z) + ")"; }

const ContentPart& PartOf(const StageMap& map, uint32_t part) { return map.parts.parts[part]; }

// "tower's tube", or "tower's tube (line 14)" when it is not the line reported.
std::string PartName(const StageMap& map, uint32_t part, int reportedLine)
{
    const ContentPart& p = PartOf(map, part);
    std::string name = p.piece + "'s " + p.shape;
    if (p.line != reportedLine) name += " (line " + std::to_string(p.line) + ")";
    return name;
}

// The part of a convex polygon where f(p) >= 0, f linear.
template <typename P, typename F>
std::vector<P> Clip(const std::vector<P>& polygon, F f)
{
    std::vector<P> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const P& a = polygon[i];
        const P& b = polygon[(i + 1) % polygon.size()];
        const double fa = f(a), fb = f(b);
        if (fa >= 0) out.push_back(a);
        if ((fa >= 0) != (fb >= 0)) out.push_back(a + (b - a) * (fa / (fa - fb)));
    }
    return out;
}

// Both faces count, as in the game's ray cast; t along the unit direction u.
bool RayHit(V3 o, V3 u, const StageMap::Triangle& tri, double& t)
{
    const V3 v0 = D(tri.p[0]), e1 = D(tri.p[1]) - v0, e2 = D(tri.p[2]) - v0;
    const V3 p = Cross(u, e2);
    const double det = Dot(e1, p);
    if (std::fabs(det) < 1e-14) return false;
    const V3 s = o - v0;
    const double a = Dot(s, p) / det;
    if (a < 0 || a > 1) return false;
    const V3 q = Cross(s, e1);
    const double b = Dot(u, q) / det;
    if (b < 0 || a + b > 1) return false;
    t = Dot(e2, q) / det;
    return t >= 0;
}

// ---- The goal's ring and beam ----

// An upright cylinder around the goal point's axis, from y0 to y1 above the goal point.
struct GoalSpace {
    const char* name;
    double radius, y0, y1;
};

// The tape bobs this far up and down as it turns; each segment of the wind column is
// drawn this much wider than the one below it (C_Stage).
constexpr double kTapeBob = 0.08, kColumnWidening = 0.1;

// The space the goal's ring and beam are drawn in, as the game places them around the
// goal point g, each part taken as a solid upright cylinder (inside the ring is the goal
// region itself):
// - the ring: the tape, radius 3.3 from g to 0.6 above it, bobbing 0.08 up and down as it
//   turns (its ripple, a copy spreading from it while it fades, is left out);
// - the beam: the wind column, 20 segments 6.8 high stacked from g up, segment i drawn
//   1 + 0.1 i times as wide as a fan's column of radius 3, so from radius 3 at g to 8.7
//   at 136 above it.
std::vector<GoalSpace> GoalSpaces()
{
    std::vector<GoalSpace> spaces = {
        {"ring", kGoalTapeRadius, -kTapeBob, kGoalTapeHeight + kTapeBob}};
    for (int i = 0; i < fw::C_Stage::kGoalSegments; ++i)
        spaces.push_back({"beam", kWindRadius * (1 + kColumnWidening * i), kWindSegment * i,
                          kWindSegment * (i + 1)});
    return spaces;
}

struct Flat {
    double x, z;
};
Flat operator+(Flat a, Flat b) { return {a.x + b.x, a.z + b.z}; }
Flat operator-(Flat a, Flat b) { return {a.x - b.x, a.z - b.z}; }
Flat operator*(Flat a, double s) { return {a.x * s, a.z * s}; }
double Cross(Flat a, Flat b) { return a.x * b.z - a.z * b.x; }

double SegmentDistance(Flat p, Flat a, Flat b)
{
    const Flat ab = b - a, ap = p - a;
    const double len2 = ab.x * ab.x + ab.z * ab.z;
    const double t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.z * ab.z) / len2, 0.0, 1.0) : 0;
    const Flat d = ap - ab * t;
    return std::sqrt(d.x * d.x + d.z * d.z);
}

// How far a triangle reaches into a space around the axis through `axis`: the radius
// less the triangle's nearest horizontal distance to the axis within the space's
// heights. Zero or less when it stays out.
double Reach(const StageMap::Triangle& t, V3 axis, const GoalSpace& s)
{
    std::vector<V3> poly = {D(t.p[0]), D(t.p[1]), D(t.p[2])};
    poly = Clip(poly, [&](V3 p) { return p.y - (axis.y + s.y0); });
    poly = Clip(poly, [&](V3 p) { return axis.y + s.y1 - p.y; });
    if (poly.empty()) return -1;
    const Flat c = {axis.x, axis.z};
    double nearest = INFINITY, area = 0;
    int left = 0, right = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Flat a = {poly[i].x, poly[i].z};
        const Flat b = {poly[(i + 1) % poly.size()].x, poly[(i + 1) % poly.size()].z};
        nearest = std::min(nearest, SegmentDistance(c, a, b));
        area += Cross(a, b);
        const double side = Cross(b - a, c - a);
        left += side > 0;
        right += side < 0;
    }
    // A face lying across the axis: the axis pierces it.
    if (std::fabs(area) > 1e-9 && (left == 0 || right == 0)) nearest = 0;
    return s.radius - nearest;
}

// ---- Faces on one plane ----

constexpr double kPlaneTolerance = 1e-3;  // normals and plane offsets this close are one plane
constexpr double kOverlapArea = 1e-3;     // m² shared before two faces fight, not just touch
constexpr double kFront = 0.01;           // just in front of a face, to see what covers it

// Faces of one material and colour on one plane draw the same pixels whichever wins.
bool SameLook(const StageMap::Triangle& a, const StageMap::Triangle& b)
{
    return a.material == b.material && a.colour.x == b.colour.x && a.colour.y == b.colour.y &&
           a.colour.z == b.colour.z && a.colour.w == b.colour.w;
}

struct Plane {
    V3 n;
    double d;
};

Plane PlaneOf(const StageMap::Triangle& t)
{
    const V3 a = D(t.p[0]), n = Cross(D(t.p[1]) - a, D(t.p[2]) - a);
    const double len = Length(n);
    if (len < 1e-12) return {{0, 0, 0}, 0};
    const V3 u = n * (1 / len);
    return {u, Dot(u, a)};
}

struct Shared {
    double area = 0;
    V3 centre{0, 0, 0};  // of the largest piece
    double largest = 0;
    V3 normal{0, 0, 0};
};

// The area two triangles of one plane (normal n) share, and its centre.
double SharedArea(const StageMap::Triangle& a, const StageMap::Triangle& b, V3 n, V3& centre)
{
    // Drop the normal's largest axis; the projected area is the true area times |n| on it.
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const int drop = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
    const double along = drop == 0 ? ax : (drop == 1 ? ay : az);
    auto flat = [&](float3 p) {
        return drop == 0 ? Flat{p.y, p.z} : (drop == 1 ? Flat{p.x, p.z} : Flat{p.x, p.y});
    };
    std::vector<Flat> poly = {flat(a.p[0]), flat(a.p[1]), flat(a.p[2])};
    Flat q[3] = {flat(b.p[0]), flat(b.p[1]), flat(b.p[2])};
    if (Cross(q[1] - q[0], q[2] - q[0]) < 0) std::swap(q[1], q[2]);
    for (int i = 0; i < 3 && !poly.empty(); ++i) {
        const Flat e0 = q[i], e1 = q[(i + 1) % 3];
        poly = Clip(poly, [&](Flat p) { return Cross(e1 - e0, p - e0); });
    }
    double area = 0;
    Flat sum{0, 0};
    for (size_t i = 0; i < poly.size(); ++i) {
        area += Cross(poly[i], poly[(i + 1) % poly.size()]);
        sum = sum + poly[i];
    }
    area = std::fabs(area) / 2 / along;
    if (poly.empty()) return 0;
    const Flat m = sum * (1.0 / poly.size());
    // Back onto the plane through a's first corner.
    const V3 p0 = D(a.p[0]);
    if (drop == 0) centre = {p0.x - (n.y * (m.x - p0.y) + n.z * (m.z - p0.z)) / n.x, m.x, m.z};
    if (drop == 1) centre = {m.x, p0.y - (n.x * (m.x - p0.x) + n.z * (m.z - p0.z)) / n.y, m.z};
    if (drop == 2) centre = {m.x, m.z, p0.z - (n.x * (m.x - p0.x) + n.y * (m.z - p0.y)) / n.z};
    return area;
}

std::string Facing(V3 n)
{
    const char* axes[] = {"x", "y", "z"};
    const double c[] = {n.x, n.y, n.z};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(c[i]) > 1 - kPlaneTolerance)
            return std::string(c[i] > 0 ? "+" : "-") + axes[i];
    return Point(n);
}

// Which parts enclose a point: a face whose front lies inside another solid is never
// seen, so it cannot flicker against a face on its plane.
class Solids {
public:
    explicit Solids(const StageMap& map) : m_map(map)
    {
        for (uint32_t i = 0; i < map.triangles.size(); ++i) {
            const uint32_t part = map.triangles[i].part;
            if (part >= m_parts.size()) m_parts.resize(part + 1);
            Part& p = m_parts[part];
            p.triangles.push_back(i);
            for (const float3& v : map.triangles[i].p) {
                p.lo = {std::min(p.lo.x, double(v.x)), std::min(p.lo.y, double(v.y)),
                        std::min(p.lo.z, double(v.z))};
                p.hi = {std::max(p.hi.x, double(v.x)), std::max(p.hi.y, double(v.y)),
                        std::max(p.hi.z, double(v.z))};
            }
        }
    }

    bool Buried(V3 q) const { return Enclosing(q) != kNone; }

    // A closed part q is inside: rays three ways all cross it an odd number of times (an
    // open shell, a roof's ring, is crossed oddly one way and evenly another).
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t Enclosing(V3 q) const
    {
        for (uint32_t part = 0; part < m_parts.size(); ++part) {
            const Part& p = m_parts[part];
            if (q.x < p.lo.x || q.y < p.lo.y || q.z < p.lo.z || q.x > p.hi.x || q.y > p.hi.y ||
                q.z > p.hi.z)
                continue;
            bool inside = true;
            for (V3 u :
                 {V3{0.123, 0.981, 0.149}, V3{0.952, -0.211, 0.221}, V3{-0.187, 0.139, -0.972}}) {
                int crossings = 0;
                double t;
                for (uint32_t i : p.triangles) crossings += RayHit(q, u, m_map.triangles[i], t);
                inside = inside && crossings % 2 == 1;
            }
            if (inside) return part;
        }
        return kNone;
    }

    // The nearest part hit from o along u within limit, passing over parts whose box the
    // ray misses.
    bool Nearest(V3 o, V3 u, double limit, double& distance, uint32_t& hitPart) const
    {
        distance = limit;
        bool hit = false;
        for (uint32_t part = 0; part < m_parts.size(); ++part) {
            const Part& p = m_parts[part];
            if (!BoxHit(o, u, p, distance)) continue;
            for (uint32_t i : p.triangles) {
                double t;
                if (RayHit(o, u, m_map.triangles[i], t) && t < distance) {
                    distance = t;
                    hitPart = part;
                    hit = true;
                }
            }
        }
        return hit;
    }

private:
    struct Part;
    static bool BoxHit(V3 o, V3 u, const Part& p, double limit)
    {
        double near = 0, far = limit;
        const double origin[] = {o.x, o.y, o.z}, dir[] = {u.x, u.y, u.z};
        const double lo[] = {p.lo.x, p.lo.y, p.lo.z}, hi[] = {p.hi.x, p.hi.y, p.hi.z};
        for (int a = 0; a < 3; ++a) {
            if (std::fabs(dir[a]) < 1e-12) {
                if (origin[a] < lo[a] || origin[a] > hi[a]) return false;
                continue;
            }
            double t0 = (lo[a] - origin[a]) / dir[a], t1 = (hi[a] - origin[a]) / dir[a];
            if (t0 > t1) std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
            if (near > far) return false;
        }
        return true;
    }

    struct Part {
        std::vector<uint32_t> triangles;
        V3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    };
    const StageMap& m_map;
    std::vector<Part> m_parts;
};

// ---- The first view ----

// The nearest part hit from o along u within `limit`, or false.
bool Nearest(const StageMap& map, V3 o, V3 u, double limit, double& distance, uint32_t& part)
{
    distance = limit;
    bool hit = false;
    for (const auto& tri : map.triangles) {
        double t;
        if (RayHit(o, u, tri, t) && t < distance) {
            distance = t;
            part = tri.part;
            hit = true;
        }
    }
    return hit;
}

}  // namespace

bool BuildStageMap(const LevelSource& level, const Palette& palette, StageMap& map,
                   std::string& error)
{
    ContentModel model;
    if (!BuildMap(level, palette, model, error, &map.parts)) return false;
    for (const ContentNode& node : model.Nodes())
        for (const ContentPrimitive& prim : node.primitives)
            for (size_t i = 0; i + 2 < prim.indices.size(); i += 3) {
                StageMap::Triangle t;
                for (int k = 0; k < 3; ++k)
                    t.p[k] = prim.vertices[prim.indices[i + k]].position + node.translation;
                t.part = prim.parts[i / 3];
                t.material = prim.material;
                t.colour = prim.vertices[prim.indices[i]].color;
                map.triangles.push_back(t);
            }
    return true;
}

void CheckGoal(const LevelSource& level, const StageMap& map, std::vector<StageProblem>& out)
{
    struct Reaches {
        std::string piece;
        std::map<std::string, double> into;  // by space: how far at most
        std::set<std::string> shapes;
    };
    std::map<int, Reaches> byLine;
    const V3 goal = D(level.goal);
    const std::vector<GoalSpace> spaces = GoalSpaces();
    for (const auto& tri : map.triangles)
        for (const GoalSpace& s : spaces) {
            const double reach = Reach(tri, goal, s);
            if (reach <= kPlaneTolerance) continue;
            const ContentPart& part = PartOf(map, tri.part);
            Reaches& r = byLine[part.line];
            r.piece = part.piece;
            r.shapes.insert(part.shape);
            r.into[s.name] = std::max(r.into[s.name], reach);
        }
    for (const auto& [line, r] : byLine) {
        std::string shapes, into;
        for (const auto& s : r.shapes) shapes += (shapes.empty() ? "" : ", ") + s;
        for (const auto& [space, reach] : r.into)
            into += (into.empty() ? "" : " and ") + Num(reach) + " into its " + space;
        out.push_back(
            {level.file, line,
             r.piece + " (" + shapes + ") cuts the goal at " + Point(goal) + ": " + into});
    }
}

void CheckFaces(const LevelSource& level, const StageMap& map, std::vector<StageProblem>& out)
{
    // Planes bucketed by their normal and offset in cells twice the tolerance: a plane
    // within the tolerance is then in its own cell or the neighbour it lies nearer to.
    const double cell = 2 * kPlaneTolerance;
    using Key = std::tuple<int64_t, int64_t, int64_t, int64_t>;
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            uint64_t h = 1469598103934665603ull;
            for (int64_t v : {std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k)})
                h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    std::vector<Plane> planes(map.triangles.size());
    std::unordered_map<Key, std::vector<uint32_t>, KeyHash> buckets;
    auto coords = [](const Plane& p) { return std::array<double, 4>{p.n.x, p.n.y, p.n.z, p.d}; };
    for (uint32_t i = 0; i < map.triangles.size(); ++i) {
        planes[i] = PlaneOf(map.triangles[i]);
        if (Length(planes[i].n) == 0) continue;
        const auto c = coords(planes[i]);
        buckets[{std::llround(std::floor(c[0] / cell)), std::llround(std::floor(c[1] / cell)),
                 std::llround(std::floor(c[2] / cell)), std::llround(std::floor(c[3] / cell))}]
            .push_back(i);
    }
    const Solids solids(map);
    std::map<std::pair<uint32_t, uint32_t>, Shared> shared;
    for (uint32_t i = 0; i < map.triangles.size(); ++i) {
        const Plane& pi = planes[i];
        if (Length(pi.n) == 0) continue;
        const auto c = coords(pi);
        int64_t base[4], step[4];
        for (int k = 0; k < 4; ++k) {
            base[k] = std::llround(std::floor(c[k] / cell));
            step[k] = c[k] / cell - base[k] < 0.5 ? -1 : 1;
        }
        for (int corner = 0; corner < 16; ++corner) {
            const Key key = {
                base[0] + ((corner & 1) ? step[0] : 0), base[1] + ((corner & 2) ? step[1] : 0),
                base[2] + ((corner & 4) ? step[2] : 0), base[3] + ((corner & 8) ? step[3] : 0)};
            const auto found = buckets.find(key);
            if (found == buckets.end()) continue;
            for (uint32_t j : found->second) {
                const StageMap::Triangle &a = map.triangles[i], &b = map.triangles[j];
                if (j <= i || a.part == b.part || SameLook(a, b)) continue;
                const Plane& pj = planes[j];
                if (std::fabs(pi.n.x - pj.n.x) > kPlaneTolerance ||
                    std::fabs(pi.n.y - pj.n.y) > kPlaneTolerance ||
                    std::fabs(pi.n.z - pj.n.z) > kPlaneTolerance ||
                    std::fabs(pi.d - pj.d) > kPlaneTolerance)
                    continue;
                V3 centre;
                const double area = SharedArea(a, b, pi.n, centre);
                if (area <= 0 || solids.Buried(centre + pi.n * kFront)) continue;
                Shared& s = shared[{std::min(a.part, b.part), std::max(a.part, b.part)}];
                s.area += area;
                if (area > s.largest) {
                    s.largest = area;
                    s.centre = centre;
                    s.normal = pi.n;
                }
            }
        }
    }
    // One message for each pair of shapes of two pieces, however many faces they share.
    struct Group {
        double area = 0, largest = 0;
        int pairs = 0;
        V3 centre, normal;
        uint32_t a, b;
    };
    std::map<std::tuple<int, std::string, std::string, int, std::string, std::string>, Group>
        groups;
    for (const auto& [parts, s] : shared) {
        if (s.area <= kOverlapArea) continue;
        const ContentPart &a = PartOf(map, parts.first), &b = PartOf(map, parts.second);
        Group& g = groups[{a.line, a.piece, a.shape, b.line, b.piece, b.shape}];
        g.area += s.area;
        ++g.pairs;
        if (s.largest > g.largest) {
            g.largest = s.largest;
            g.centre = s.centre;
            g.normal = s.normal;
            g.a = parts.first;
            g.b = parts.second;
        }
    }
    for (const auto& [key, g] : groups) {
        const int line = std::get<0>(key);
        std::string what = PartName(map, g.a, line) + " and " + PartName(map, g.b, line) +
                           " draw " + Num(g.area) + " m² of face on one plane facing the same way";
        if (g.pairs > 1)
            what +=
                " in " + std::to_string(g.pairs) + " places, the largest " + Num(g.largest) + " m²";
        what += " around " + Point(g.centre) + " facing " + Facing(g.normal);
        out.push_back({level.file, line, what});
    }
}

void CheckStartView(const LevelSource& level, const StageMap& map, bool firstStage,
                    std::vector<StageProblem>& out)
{
    // The game scene drops the first stage's rig from here; the others stand at the start.
    const V3 feet = firstStage ? V3{0, 20, 0} : D(level.start);
    // A stage opens with the camera turned neither way: the orbit puts the eye straight
    // behind the aim point, and the map pulls it in front of whatever it meets on the way.
    const V3 head = feet + V3{0, fw::C_Camera::kAimHeight, 0};
    const V3 back = {0, 0, -1};
    V3 eye = head + back * fw::C_Camera::kOrbitRadius;
    double pulled;
    uint32_t part = 0;
    if (Nearest(map, head, back, fw::C_Camera::kOrbitRadius, pulled, part))
        eye = head + back * (pulled - fw::C_Camera::kMargin);
    const std::string from = "the camera's first eye at " + Point(eye);

    // The eye starts inside a solid only from an aim point inside it: it sees its inside.
    const uint32_t around = Solids(map).Enclosing(eye);
    if (around != Solids::kNone) {
        const int line = PartOf(map, around).line;
        out.push_back({level.file, line, from + " is inside " + PartName(map, around, line)});
    }

    // The roller, the ball's middle and its sides across the view, and its top.
    const std::pair<const char*, V3> rig[] = {
        {"roller", {0, kRollerRadius, 0}},
        {"middle", {0, kBodyHeight, 0}},
        {"left side", {-kBodyRadius, kBodyHeight, 0}},
        {"right side", {kBodyRadius, kBodyHeight, 0}},
        {"top", {0, kBodyHeight + kBodyRadius, 0}},
    };
    struct Hidden {
        std::string points;
        double nearest = INFINITY;
        uint32_t part = 0;
    };
    std::map<int, Hidden> byLine;
    for (const auto& [name, offset] : rig) {
        const V3 to = feet + offset - eye;
        const double len = Length(to);
        double t;
        if (!Nearest(map, eye, to * (1 / len), len, t, part)) continue;
        Hidden& h = byLine[PartOf(map, part).line];
        h.points += (h.points.empty() ? "" : ", ") + std::string(name);
        if (t < h.nearest) {
            h.nearest = t;
            h.part = part;
        }
    }
    for (const auto& [line, h] : byLine)
        out.push_back({level.file, line,
                       PartName(map, h.part, line) + " stands between " + from + " and the rig's " +
                           h.points + ", " + Num(h.nearest) + " from the eye"});
}

void CheckRouteViews(const LevelSource& level, const StageMap& map,
                     const std::vector<RouteFrame>& route, std::vector<StageProblem>& out)
{
    const Solids solids(map);
    // A fault is a run of frames in a row; each is said once, with where it was worst.
    struct Run {
        uint64_t first = 0, last = 0;
        int frames = 0;
        uint32_t part = 0;
        V3 eye{};
    };
    Run inside, hidden, crowded;
    const auto report = [&](Run& run, int least, const char* what) {
        if (run.frames >= least) {
            const int line = PartOf(map, run.part).line;
            out.push_back({level.file, line,
                           PartName(map, run.part, line) + " " + what + " for " +
                               std::to_string(run.frames) + " frames of the route (frames " +
                               std::to_string(run.first) + " to " + std::to_string(run.last) +
                               "), the eye around " + Point(run.eye)});
        }
        run.frames = 0;
    };
    const auto extend = [](Run& run, const RouteFrame& f, uint32_t part) {
        if (run.frames == 0) {
            run.first = f.frame;
            run.part = part;
            run.eye = D(f.eye);
        }
        run.last = f.frame;
        ++run.frames;
    };
    uint64_t previous = 0;
    for (const RouteFrame& f : route) {
        // A gap in the frames (another stage played between) ends a run.
        if (f.frame != previous + 1) {
            report(inside, kEyeInsideFrames, "holds the camera's eye");
            report(hidden, kRigHiddenFrames, "hides the rig from the camera");
            report(crowded, kCrowdedFrames, "fills the middle of the picture, close to the eye,");
        }
        previous = f.frame;
        const V3 eye = D(f.eye);
        const uint32_t around = solids.Enclosing(eye);
        if (around != Solids::kNone)
            extend(inside, f, around);
        else
            report(inside, kEyeInsideFrames, "holds the camera's eye");
        // The rig is hidden when neither its ball's middle nor its top can be seen.
        uint32_t part = 0;
        int covered = 0;
        for (const V3 offset : {V3{0, kBodyHeight, 0}, V3{0, kBodyHeight + kBodyRadius, 0}}) {
            const V3 to = D(f.rig) + offset - eye;
            const double len = Length(to);
            double t;
            covered += len > 1e-6 && solids.Nearest(eye, to * (1 / len), len, t, part);
        }
        if (covered == 2 && around == Solids::kNone)
            extend(hidden, f, part);
        else
            report(hidden, kRigHiddenFrames, "hides the rig from the camera");
        // Rays across the middle of the picture, around the way to the rig.
        const V3 ahead = D(f.rig) + V3{0, kBodyHeight, 0} - eye;
        const double far = Length(ahead);
        int near = 0, rays = 0;
        uint32_t nearest = 0;
        if (far > 1e-6 && around == Solids::kNone) {
            const V3 forward = ahead * (1 / far);
            V3 right = Cross(V3{0, 1, 0}, forward);
            right = Length(right) > 1e-6 ? right * (1 / Length(right)) : V3{1, 0, 0};
            const V3 up = Cross(forward, right);
            for (const double yaw : {-0.42, -0.21, 0.0, 0.21, 0.42})
                for (const double pitch : {-0.17, 0.0, 0.17}) {
                    V3 u = forward + right * std::tan(yaw) + up * std::tan(pitch);
                    u = u * (1 / Length(u));
                    double t;
                    ++rays;
                    if (solids.Nearest(eye, u, std::min<double>(kCrowdedDistance, far), t, part)) {
                        if (near == 0) nearest = part;
                        ++near;
                    }
                }
        }
        if (rays > 0 && near >= kCrowdedShare * rays)
            extend(crowded, f, nearest);
        else
            report(crowded, kCrowdedFrames, "fills the middle of the picture, close to the eye,");
    }
    report(inside, kEyeInsideFrames, "holds the camera's eye");
    report(hidden, kRigHiddenFrames, "hides the rig from the camera");
    report(crowded, kCrowdedFrames, "fills the middle of the picture, close to the eye,");
}

bool CheckStage(const LevelSource& level, const Palette& palette, bool firstStage,
                const std::vector<RouteFrame>* route, std::vector<StageProblem>& out,
                std::string& error)
{
    StageMap map;
    if (!BuildStageMap(level, palette, map, error)) return false;
    CheckGoal(level, map, out);
    CheckFaces(level, map, out);
    CheckStartView(level, map, firstStage, out);
    if (route) CheckRouteViews(level, map, *route, out);
    return true;
}

}  // namespace tools
