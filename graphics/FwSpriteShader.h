#pragma once
// 2D drawing: textured rectangles in pixels around the screen centre (+x right, +y up),
// placed by a transform. Between Begin and End it owns the depth, rasterizer and sampler
// state and puts back what it found.

#include <memory>
#include <optional>

#include "graphics/FwConstantBlock.h"
#include "graphics/FwShaderProgram.h"
#include "graphics/FwTexture.h"
#include "math/FwMath.h"

namespace fw {

// Source rectangle in texels, from the top-left corner of the texture.
struct SpriteRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct CbSprite {
    float4x4 g_mTransform;
    float4 g_color{1, 1, 1, 1};
};
static_assert(sizeof(CbSprite) == 80);
static_assert(offsetof(CbSprite, g_color) == 64);

struct CbProjection {
    float4x4 g_mProj;
};
static_assert(sizeof(CbProjection) == 64);

struct FwSpriteVertex {
    float3 position;
    float2 uv;
};
static_assert(sizeof(FwSpriteVertex) == 20);

class FwSpriteShader {
public:
    FwSpriteShader() = default;
    FwSpriteShader(const FwSpriteShader&) = delete;
    FwSpriteShader& operator=(const FwSpriteShader&) = delete;

    bool Create();
    void Release();

    // Does nothing while begun. Projects the current viewport's pixels, saves the depth
    // state, the rasterizer state and sampler 0, then sets its own.
    void Begin(bool linear, bool depthOff);
    // pivot: the point of the rectangle put at (x, y), in fractions of its size;
    // (0, 0) is its lower-left corner. Without a rect the whole texture is shown; a given
    // colour multiplies the texels. A null texture draws nothing. Outside Begin/End the
    // call wraps itself in Begin(false, true) and End.
    void DrawTexture(const FwTexture* texture, int x, int y, int width, int height,
                     const std::optional<SpriteRect>& rect, const std::optional<float4>& colour,
                     float2 pivot);
    void DrawTexture(const std::shared_ptr<FwTexture>& texture, int x, int y, int width, int height,
                     const std::optional<SpriteRect>& rect, const std::optional<float4>& colour,
                     float2 pivot)
    {
        DrawTexture(texture.get(), x, y, width, height, rect, colour, pivot);
    }
    // Does nothing unless begun. Restores what Begin saved.
    void End();

    // Uploaded with the next sprite.
    void SetTransform(const float4x4& transform) { m_cbSprite.Edit().g_mTransform = transform; }

    bool Begun() const { return m_begun; }
    const float4x4& Projection() const { return m_projection; }

private:
    void SetProjectionFromViewport(FwGpuContext& context);
    void SaveStates(FwGpuContext& context);
    void DropSavedStates();
    // Scissors the draw to where the shown texels land when that leaves much of it out;
    // true when it did (the caller puts the plain rasterizer state back after the draw).
    bool ClipToShown(FwGpuContext& context, const SpriteRect& source, const SpriteRect& shown,
                     float left, float top, float w, float h);

    FwShaderProgram m_program;
    FwConstantBlock<CbSprite> m_cbSprite;
    FwConstantBlock<CbProjection> m_cbProjection;
    bool m_begun = false;
    bool m_linear = false;
    float4x4 m_projection;
    FwGpuDepthStencilStateRef m_depthOff;
    FwGpuRasterizerStateRef m_rasterizer;
    FwGpuRasterizerStateRef m_scissored;
    FwGpuSamplerStateRef m_pointSampler;
    FwGpuSamplerStateRef m_linearSampler;
    FwGpuDepthStencilStateRef m_savedDepth;
    uint32_t m_savedStencilRef = 0;
    FwGpuRasterizerStateRef m_savedRasterizer;
    FwGpuSamplerStateRef m_savedSampler;
};

}  // namespace fw
