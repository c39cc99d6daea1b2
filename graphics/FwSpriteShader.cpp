/*
 * Draws textured quads in pixel units and trims away the transparent parts of their textures to
 * save fill. Begin builds a projection from the viewport, saves the states it is about to replace
 * and binds the program; DrawTexture then uploads the sprite block and sends four vertices; End
 * restores the saved states. For nearest-texel sampling, ShownPart finds the texels worth drawing
 * and ClipToShown turns them into a scissor rectangle on the target. DrawTexture opens and closes
 * its own pair when the caller has not.
 */
#include "graphics/FwSpriteShader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/EmbeddedShaders.h"
#include "graphics/FwDirect3D.h"

namespace fw {

namespace {

// Must match FwSpriteVertex: the uv starts at byte 12, after three 4-byte floats.
const FwGpuInputElement kSpriteLayout[] = {
    {"POSITION", 0, FwGpuFormat::Rgb32Float, 0},
    {"TEXCOORD", 0, FwGpuFormat::Rg32Float, 12},
};

FwGpuContext* Context() { return GetDirect3D()->m_context.get(); }

// The part of source that holds visible texels, with a texel to spare on each side; false
// when none of it is visible. Nearest-texel sampling only: a filtered one also reads the
// texels beside it, and around the texture's edges when it wraps.
bool ShownPart(const FwTexture& texture, const SpriteRect& source, SpriteRect& shown)
{
    const FwImageBox& v = texture.m_visible;
    if (v.width == 0 || v.height == 0) return false;
    // A rectangle reaching past the texture repeats it: keep it whole.
    if (source.x < 0 || source.y < 0 || source.width <= 0 || source.height <= 0 ||
        int64_t{source.x} + source.width > texture.Width() ||
        int64_t{source.y} + source.height > texture.Height()) {
        shown = source;
        return true;
    }
    // The visible box grows by one texel each way but stays inside source. With source x 0 to 64
    // and a visible x of 10 to 30, the result is 9 to 31, a width of 22. In 64 bits, v.x - 1 can
    // reach -1 when v.x is 0.
    const int64_t x0 = std::max<int64_t>(source.x, int64_t{v.x} - 1);
    const int64_t y0 = std::max<int64_t>(source.y, int64_t{v.y} - 1);
    const int64_t x1 =
        std::min<int64_t>(int64_t{source.x} + source.width, int64_t{v.x} + v.width + 1);
    const int64_t y1 =
        std::min<int64_t>(int64_t{source.y} + source.height, int64_t{v.y} + v.height + 1);
    // The source may lie wholly in a bare part of the texture, for instance an empty cell of a
    // sheet.
    if (x0 >= x1 || y0 >= y1) return false;
    shown = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
             static_cast<int32_t>(y1 - y0)};
    return true;
}

}  // namespace

bool FwSpriteShader::Create()
{
    Release();
    FwShaderStageSource vertex{shaders::sprite_vs, {{"cbSprite", 0}, {"cbProjection", 1}}};
    FwShaderStageSource pixel{shaders::sprite_ps, {{"g_inputTex", 0, 0}}};
    if (!m_program.Create(vertex, kSpriteLayout, 2, pixel)) {
        Release();
        return false;
    }
    m_cbSprite.Create();
    m_cbProjection.Create();
    FwDirect3D* d3d = GetDirect3D();
    // Wrapping lets a source rectangle that reaches past the texture repeat it.
    m_pointSampler = d3d->CreateSamplerState(SamplerFilter::Point, 0, SamplerAddress::Wrap, false);
    m_linearSampler =
        d3d->CreateSamplerState(SamplerFilter::Linear, 0, SamplerAddress::Wrap, false);
    m_depthOff = d3d->CreateDepthStencilState(false, false);
    // The two rasterizer states differ only in the last flag: m_scissored is the one used together
    // with a scissor rectangle.
    m_rasterizer = d3d->CreateRasterizerState(FwGpuCull::None, FwGpuFill::Solid, true, false);
    m_scissored = d3d->CreateRasterizerState(FwGpuCull::None, FwGpuFill::Solid, true, true);
    return true;
}

void FwSpriteShader::Release()
{
    m_program.Release();
    m_cbSprite.Release();
    m_cbProjection.Release();
    m_depthOff.reset();
    m_rasterizer.reset();
    m_scissored.reset();
    m_pointSampler.reset();
    m_linearSampler.reset();
    // Releasing between Begin and End forgets the saved states without restoring them, and the End
    // that follows does nothing.
    DropSavedStates();
    m_begun = false;
}

void FwSpriteShader::Begin(bool linear, bool depthOff)
{
    if (m_begun) return;
    // Set even when there is no context, so that Begin and End still pair up.
    m_begun = true;
    // Kept for DrawTexture, which must not trim a filtered sprite.
    m_linear = linear;
    FwGpuContext* context = Context();
    if (!context) return;
    // The projection is taken once here; a viewport changed before End does not alter it.
    SetProjectionFromViewport(*context);
    // Has to come before the first state is set, or End would restore this class's own states.
    SaveStates(*context);
    if (depthOff) context->SetDepthStencilState(m_depthOff, 0);
    context->SetSampler(0, linear ? m_linearSampler : m_pointSampler);
    context->SetRasterizerState(m_rasterizer);
    m_program.SetToDevice();
    context->SetConstantBuffer(0, m_cbSprite.Buffer());
    context->SetConstantBuffer(1, m_cbProjection.Buffer());
}

void FwSpriteShader::SetProjectionFromViewport(FwGpuContext& context)
{
    const FwGpuViewport viewport = context.GetViewport();
    // Pixel offsets from the centre become clip coordinates: in a viewport 800 wide, x = 400 gives
    // 1 and x = -400 gives -1. There is no translation, so (0, 0) stays at the centre.
    m_projection = float4x4::Rows({2.0f / viewport.width, 0, 0, 0},
                                  {0, 2.0f / viewport.height, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    m_cbProjection.Edit().g_mProj = m_projection;
    m_cbProjection.Write();
}

void FwSpriteShader::SaveStates(FwGpuContext& context)
{
    context.GetDepthStencilState(m_savedDepth, m_savedStencilRef);
    m_savedRasterizer = context.GetRasterizerState();
    m_savedSampler = context.GetSampler(0);
}

void FwSpriteShader::DropSavedStates()
{
    m_savedDepth.reset();
    m_savedStencilRef = 0;
    m_savedRasterizer.reset();
    m_savedSampler.reset();
}

void FwSpriteShader::DrawTexture(const FwTexture* texture, int x, int y, int width, int height,
                                 const std::optional<SpriteRect>& rect,
                                 const std::optional<float4>& colour, float2 pivot)
{
    FwGpuContext* context = Context();
    if (!texture || !context) return;
    // Only a pair opened here is closed at the end; a caller's own Begin stays in force for its
    // next sprite.
    const bool wasBegun = m_begun;
    if (!wasBegun) Begin(false, true);
    context->SetShaderResource(0, texture->m_srv);
    if (colour) m_cbSprite.Edit().g_color = *colour;
    // One upload carries both the colour and a transform set earlier through SetTransform.
    m_cbSprite.Write();

    float uLeft = 0, uRight = 1, vTop = 0, vBottom = 1;
    if (rect) {
        const float tw = static_cast<float>(texture->Width());
        const float th = static_cast<float>(texture->Height());
        // Texels become fractions of the texture: x = 64 and width = 32 in a texture 256 wide give
        // u from 0.25 to 0.375.
        uLeft = static_cast<float>(rect->x) / tw;
        uRight = static_cast<float>(rect->x + rect->width) / tw;
        vTop = static_cast<float>(rect->y) / th;
        vBottom = static_cast<float>(rect->y + rect->height) / th;
    }
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // With x = 100, width = 40 and pivot.x = 0.5 the quad spans 80 to 120; with pivot.x = 0 it
    // spans 100 to 140.
    const float left = fx - w * pivot.x, right = fx + w - w * pivot.x;
    const float bottom = fy - h * pivot.y, top = fy + h - h * pivot.y;
    // Strip order: the first three corners make one triangle and the last three the other. The top
    // edge takes the smaller v because texel rows count downwards while y goes up.
    const FwSpriteVertex quad[4] = {
        {{left, bottom, 0}, {uLeft, vBottom}},
        {{left, top, 0}, {uLeft, vTop}},
        {{right, bottom, 0}, {uRight, vBottom}},
        {{right, top, 0}, {uRight, vTop}},
    };
    const SpriteRect whole{0, 0, static_cast<int32_t>(texture->Width()),
                           static_cast<int32_t>(texture->Height())};
    const SpriteRect source = rect ? *rect : whole;
    SpriteRect shown = source;
    // Linear sampling skips the trimming and keeps shown equal to source. Otherwise a sprite
    // without visible texels is not drawn at all, though the cleanup below still runs.
    const bool visible = m_linear || ShownPart(*texture, source, shown);
    const bool clipped = visible && ClipToShown(*context, source, shown, left, top, w, h);
    if (visible)
        GetDirect3D()->DrawVertices(FwGpuTopology::TriangleStrip, 4, quad, sizeof(FwSpriteVertex));
    if (clipped) context->SetRasterizerState(m_rasterizer);
    // The slot is emptied, not put back, so the texture does not stay bound for reading.
    context->SetShaderResource(0, nullptr);
    if (!wasBegun) End();
}

bool FwSpriteShader::ClipToShown(FwGpuContext& context, const SpriteRect& source,
                                 const SpriteRect& shown, float left, float top, float w, float h)
{
    // An empty or negative source would spoil the divisions below. Returning false simply leaves
    // the whole rectangle to be drawn.
    if (source.width <= 0 || source.height <= 0 || !m_scissored) return false;
    // Where the shown texels land on the target, as the vertex stage places them.
    const float sx = w / static_cast<float>(source.width);
    const float sy = h / static_cast<float>(source.height);
    const float l = left + static_cast<float>(shown.x - source.x) * sx;
    const float r = left + static_cast<float>(shown.x + shown.width - source.x) * sx;
    // Texel rows run down and y runs up, hence the subtraction: with sy = 2, a shown part starting
    // 8 texels below the source's top begins 16 units under top.
    const float t = top - static_cast<float>(shown.y - source.y) * sy;
    const float b = top - static_cast<float>(shown.y + shown.height - source.y) * sy;
    const FwGpuViewport viewport = context.GetViewport();
    // Row-vector order: the sprite's transform first, then the projection.
    const float4x4 toClip = m_cbSprite.Data().g_mTransform * m_projection;
    // The target's pixels a rectangle of the sprite's space covers, as x0, y0, x1, y1.
    const auto onTarget = [&](float l0, float t0, float r0, float b0, float box[4]) {
        box[0] = box[1] = INFINITY;
        box[2] = box[3] = -INFINITY;
        // The transform may rotate the sprite, so all four corners are needed to find the upright
        // box around it.
        for (const float2 p : {float2{l0, t0}, float2{r0, t0}, float2{l0, b0}, float2{r0, b0}}) {
            const float4 c = Transform(float4{p.x, p.y, 0, 1}, toClip);
            // A corner with w at or below zero has no usable place on the target. The negated test
            // also catches NaN.
            if (!(c.w > 0)) return false;
            const float px = viewport.topLeftX + (c.x / c.w + 1) * 0.5f * viewport.width;
            // Clip y = 1 is the viewport's top row and -1 its bottom, so y is flipped here and x
            // is not.
            const float py = viewport.topLeftY + (1 - c.y / c.w) * 0.5f * viewport.height;
            box[0] = std::min(box[0], px);
            box[1] = std::min(box[1], py);
            box[2] = std::max(box[2], px);
            box[3] = std::max(box[3], py);
        }
        return true;
    };
    float all[4], kept[4];
    if (!onTarget(left, top, left + w, top - h, all) || !onTarget(l, t, r, b, kept)) return false;
    // Two pixels to spare: a pixel centre on a texel's edge may take either texel.
    const int x0 = static_cast<int>(std::floor(kept[0])) - 2;
    const int y0 = static_cast<int>(std::floor(kept[1])) - 2;
    const int x1 = static_cast<int>(std::ceil(kept[2])) + 2;
    const int y1 = static_cast<int>(std::ceil(kept[3])) + 2;
    // Clipping costs a change of state; only worth it where much of the rectangle is bare.
    const float allArea = (all[2] - all[0]) * (all[3] - all[1]);
    // For a sprite covering 100 by 100 pixels the limit is 7500. A kept part of 50 by 50 grows to
    // 54 by 54, which is 2916, and is clipped; one of 84 by 84 grows to 88 by 88, which is 7744,
    // and is not.
    if (!(static_cast<float>(x1 - x0) * static_cast<float>(y1 - y0) < 0.75f * allArea))
        return false;
    context.SetRasterizerState(m_scissored);
    context.SetScissorRect(x0, y0, x1, y1);
    return true;
}

void FwSpriteShader::End()
{
    if (!m_begun) return;
    m_begun = false;
    if (FwGpuContext* context = Context()) {
        // Put back even if Begin left the depth state alone, which also undoes a change made by
        // the caller in between.
        context->SetDepthStencilState(m_savedDepth, m_savedStencilRef);
        context->SetRasterizerState(m_savedRasterizer);
        context->SetSampler(0, m_savedSampler);
    }
    DropSavedStates();
}

}  // namespace fw
