/*
 * Moves and draws one streak of wind, a ribbon strung along the recent placements of a travelling
 * matrix. Each Update advances the matrix, rebuilds and uploads the ribbon from the trail, then
 * records the new placement and fades the streak. Draw brackets the ribbon with BeginDraw and
 * EndDraw; DrawRibbon binds only its own vertices and relies on the state BeginDraw has set.
 */
#include "game/stage/C_Wind.h"

#include <algorithm>
#include <cmath>

#include "assets/FwGameSystem.h"
#include "game/player/RayCast.h"
#include "game/stage/C_Random.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "graphics/FwTexture.h"
#include "math/FwTrig.h"

namespace fw {

namespace {

const char* const kWindTexturePath = "Data/Texture/Wind/Wind.bmp";

// Directions 1 to 4 in order: +x, -z, -x, +z. The flag is true where the wind runs along x, so
// that the ribbon's width lies across it, along z.
const WindDirectionInfo kDirections[4] = {
    {{0.15f, 0, 0}, {0.5f, 0, 0}, true},
    {{0, 0, -0.15f}, {0, 0, -0.5f}, false},
    {{-0.15f, 0, 0}, {-0.5f, 0, 0}, true},
    {{0, 0, 0.15f}, {0, 0, 0.5f}, false},
};

// A turn by angle about a unit axis. A zero axis leaves cos(angle) times the identity:
// that streak does not curl but shrinks very slowly.
float4x4 CurlAbout(float3 axis, float angle)
{
    float s, c;
    FwSinCos(angle, s, c);
    const float t = 1 - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    return float4x4::Rows({t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0},
                          {t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0},
                          {t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0}, {0, 0, 0, 1});
}

void SetBlend(const FwGpuBlendStateRef& state)
{
    static const float kZero[4] = {0, 0, 0, 0};
    if (FwGpuContext* context = GetDirect3D()->m_context.get())
        context->SetBlendState(state, kZero, 0xFFFFFFFFu);
}

}  // namespace

// Any number outside 1 to 4 gives nullptr, and callers then keep the step they have.
const WindDirectionInfo* WindDirectionOf(int direction)
{
    return direction >= 1 && direction <= 4 ? &kDirections[direction - 1] : nullptr;
}

C_Wind::C_Wind(int direction, float3 position, C_Random& random)
{
    // Two draws in a fixed order, x then y: swapping them would change the streak for the same
    // random sequence.
    const float ax = static_cast<float>(random.Next(10) - 5);
    const float ay = static_cast<float>(random.Next(10) - 5);
    curl = CurlAbout(Normalize({ax, ay, 0}), kCurlRadians);

    FwDirect3D* d3d = GetDirect3D();
    addBlend = d3d->CreateBlendState(BlendMode::Add);
    alphaBlend = d3d->CreateBlendState(BlendMode::Alpha);
    windTexture = GetGameSystem()->GetTexture(kWindTexturePath);

    current = float4x4::Translation(position);
    // Every slot starts at the birth point, so the ribbon has no length at first and grows as real
    // placements push these out.
    trail.fill(current);
    alpha = 1.0f;
    vertexBuffer.Create(kGpuBindVertexBuffer, sizeof(Ribbon), FwGpuUsage::Dynamic, nullptr);

    if (const WindDirectionInfo* info = WindDirectionOf(direction)) {
        step = float4x4::Translation(info->step);
        acrossZ = info->acrossZ;
    }
    // The streak travels by spawnStep for life; step only tracks the stage's wind, to be compared
    // with it.
    spawnStep = step;
}

// The blend states and the vertex buffer go with their members.
C_Wind::~C_Wind() = default;

void C_Wind::Update(int direction)
{
    if (const WindDirectionInfo* info = WindDirectionOf(direction))
        step = float4x4::Translation(info->step);
    // The wind has turned since this streak was born.
    if (!(step == spawnStep)) TurnTowardsYaw(current, kTurnYaw, kTurnStep);
    // Curl and step are applied before the current matrix, so they act in the streak's own frame:
    // the path bends as the curl adds up, and a turn of the matrix also turns the travel.
    current = curl * spawnStep * current;

    RebuildRibbon();
    vertexBuffer.Write(vertices.data(), sizeof(Ribbon));

    // Shifted from the old end, so no placement is overwritten before it is copied. This follows
    // the rebuild, so the ribbon drawn trails the matrix by one Update.
    for (int k = kTrailLength - 1; k > 0; --k) trail[k] = trail[k - 1];
    trail[0] = current;
    alpha = static_cast<float>(static_cast<double>(alpha) - 0.01);
}

void C_Wind::RebuildRibbon()
{
    // The two ends of a one-unit edge in the streak's own frame; each trail matrix carries it into
    // the world.
    const float3 a = acrossZ ? float3{0, 0, -0.5f} : float3{-0.5f, 0, 0};
    const float3 b = acrossZ ? float3{0, 0, 0.5f} : float3{0.5f, 0, 0};
    const float4 colour{1, 1, 1, alpha};
    for (int i = 0; i < kTrailLength; ++i) {
        // The texture runs from v = 0 at the newest placement to 1 at the oldest; pair i fills
        // vertices 2i and 2i + 1, the order a triangle strip needs.
        const float v = static_cast<float>(i) / (kTrailLength - 1);
        vertices[2 * i] = {TransformPoint(a, trail[i]), {0, v}, colour};
        vertices[2 * i + 1] = {TransformPoint(b, trail[i]), {1, v}, colour};
    }
}

bool C_Wind::CanShow() const
{
    // The vertex is asked rather than alpha, which Update has already lowered: after the first
    // Update the vertices hold 1.0 and alpha 0.99. One vertex speaks for all, as they share a
    // colour.
    const float threshold =
        GetShaderManager()->m_effectShader.ObjectBlock().Data().g_AlphaTestThreshold;
    // Texels never raise a vertex's alpha, and a pixel at alpha 0 adds nothing.
    return vertices[0].color.w > std::max(threshold, 0.0f);
}

void C_Wind::BeginDraw() const
{
    FwGpuContext* context = GetDirect3D()->m_context.get();
    if (!context) return;
    SetBlend(addBlend);
    FwEffectShader& shader = GetShaderManager()->m_effectShader;
    shader.SetToDevice();
    context->SetPrimitiveTopology(FwGpuTopology::TriangleStrip);
    context->SetShaderResource(0, windTexture ? windTexture->m_srv : nullptr);
    // The vertices are already in world space.
    shader.SetWorldMatrix(float4x4::Identity());
    shader.WriteObject();
}

void C_Wind::DrawRibbon() const
{
    FwGpuContext* context = GetDirect3D()->m_context.get();
    if (!context) return;
    context->SetVertexBuffer(vertexBuffer.Buffer(), sizeof(FwEffectVertex), 0);
    context->Draw(kVertexCount, 0);
}

// Sets alpha blending outright, whatever was bound before BeginDraw.
void C_Wind::EndDraw() const { SetBlend(alphaBlend); }

void C_Wind::Draw()
{
    if (!CanShow()) return;
    BeginDraw();
    DrawRibbon();
    EndDraw();
}

}  // namespace fw
