/*
 * Stands in for a rendering context with plain member state: setters store references, getters
 * hand them back, and draws look at the stored shaders and index buffer to decide whether they
 * count. Map state lives in the buffer, not here, and the counters live in a block shared with the
 * device, so one Stats call covers both creation and use.
 */
#pragma once
// The null context: keeps every binding so it reads back as set, maps buffers on their CPU
// bytes, counts draws as the GL context does, and draws and clears nothing.

#include <array>
#include <memory>

#include "graphics/null/FwNullDevice.h"

namespace fw {

// Starts with nothing bound, so draws are not counted until a vertex and a pixel shader are set.
class FwNullContext : public FwGpuContext {
public:
    explicit FwNullContext(std::shared_ptr<FwNullShared> shared) : m_shared(std::move(shared)) {}

    void SetRenderTargets(const FwGpuRtvRef& rtv, const FwGpuDsvRef& dsv) override;
    void GetRenderTargets(FwGpuRtvRef& rtv, FwGpuDsvRef& dsv) const override;
    // The blend factor and sample mask are dropped; GetBlendState returns the state object alone.
    void SetBlendState(const FwGpuBlendStateRef& state, const float factor[4],
                       uint32_t sampleMask) override;
    FwGpuBlendStateRef GetBlendState() const override { return m_blend; }
    void SetDepthStencilState(const FwGpuDepthStencilStateRef& state, uint32_t stencilRef) override;
    void GetDepthStencilState(FwGpuDepthStencilStateRef& state,
                              uint32_t& stencilRef) const override;

    void SetViewport(const FwGpuViewport& viewport) override { m_viewport = viewport; }
    FwGpuViewport GetViewport() const override { return m_viewport; }
    // Scissor, like topology, has no getter here, so nothing needs to be stored.
    void SetScissorRect(int, int, int, int) override {}
    void SetRasterizerState(const FwGpuRasterizerStateRef& state) override { m_raster = state; }
    FwGpuRasterizerStateRef GetRasterizerState() const override { return m_raster; }

    void SetInputLayout(const FwGpuInputLayoutRef& layout) override { m_layout = layout; }
    // Stride and offset are dropped, as are the index format and offset below; only the reference
    // is held.
    void SetVertexBuffer(const FwGpuBufferRef& buffer, uint32_t, uint32_t) override;
    void SetIndexBuffer(const FwGpuBufferRef& buffer, FwGpuFormat, uint32_t) override;
    void SetPrimitiveTopology(FwGpuTopology) override {}

    void SetVertexShader(const FwGpuShaderRef& shader) override;
    void SetPixelShader(const FwGpuShaderRef& shader) override;
    void SetConstantBuffer(uint32_t slot, const FwGpuBufferRef& buffer) override;

    void ClearRenderTargetView(const FwGpuRtvRef&, const float*) override {}
    void ClearDepthStencilView(const FwGpuDsvRef&, uint32_t, float, uint8_t) override {}

    void* Map(const FwGpuBufferRef& buffer, FwGpuMap type) override;
    void Unmap(const FwGpuBufferRef& buffer) override;
    void UpdateSubresource(const FwGpuBufferRef& buffer, const void* data,
                           uint32_t byteCount) override;
    // Texture contents are not stored, so there are no levels to fill.
    void GenerateMips(const FwGpuSrvRef&) override {}

    bool ReadBuffer(const FwGpuBufferRef& buffer, std::vector<uint8_t>& bytes) override;
    // Zeros of the texture's size: nothing was ever drawn into it.
    bool ReadTexture(const FwGpuTextureRef& texture, std::vector<uint8_t>& rgba) override;

    void Draw(uint32_t vertexCount, uint32_t startVertex) override;
    void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) override;
    void Finish() override {}

    // A reference to the live counters: it changes with later calls, so copy it to compare before
    // and after.
    const FwGpuStats& Stats() const override { return m_shared->stats; }

private:
    // Shared ownership keeps the counters valid whichever of device and context is destroyed
    // first.
    std::shared_ptr<FwNullShared> m_shared;

    FwGpuRtvRef m_rtv;
    FwGpuDsvRef m_dsv;
    FwGpuBlendStateRef m_blend;
    FwGpuDepthStencilStateRef m_depth;
    // Travels with m_depth: both are set and read back in one call, so a caller can save and
    // restore them together.
    uint32_t m_stencilRef = 0;
    FwGpuRasterizerStateRef m_raster;
    FwGpuViewport m_viewport;
    FwGpuInputLayoutRef m_layout;
    FwGpuBufferRef m_vertexBuffer, m_indexBuffer;
    FwGpuShaderRef m_vs, m_ps;
    // One reference per slot; a buffer stays alive here until its slot is overwritten or the
    // context goes.
    std::array<FwGpuBufferRef, kGpuConstantSlots> m_constants;
};

}  // namespace fw
