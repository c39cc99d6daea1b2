/*
 * Pairs GL state with the members it was set from. A setter stores its argument, then either sends
 * it to GL at once or raises a dirty flag that PrepareDraw settles at the next draw; getters
 * answer from the members and do not ask GL. The references held here keep bound objects alive
 * until something else is bound. The constructor makes no GL objects, so Init must follow it
 * before any other call.
 */
#pragma once
// The GL context of the GPU layer: keeps what is bound the way the layer describes it and
// turns it into GL state, linking each vertex/pixel shader pair the first time it draws.

#include <array>
#include <map>
#include <memory>
#include <utility>

#include "graphics/gl/FwGlProgram.h"
#include "graphics/gl/FwGlShared.h"

namespace fw {

class FwGlTexture;

class FwGlContext : public FwGpuContext {
public:
    explicit FwGlContext(std::shared_ptr<FwGlShared> shared);
    ~FwGlContext() override;
    FwGlContext(const FwGlContext&) = delete;
    FwGlContext& operator=(const FwGlContext&) = delete;

    void Init();

    void SetRenderTargets(const FwGpuRtvRef& rtv, const FwGpuDsvRef& dsv) override;
    void GetRenderTargets(FwGpuRtvRef& rtv, FwGpuDsvRef& dsv) const override;
    void SetBlendState(const FwGpuBlendStateRef& state, const float factor[4],
                       uint32_t sampleMask) override;
    FwGpuBlendStateRef GetBlendState() const override { return m_blend; }
    void SetDepthStencilState(const FwGpuDepthStencilStateRef& state, uint32_t stencilRef) override;
    void GetDepthStencilState(FwGpuDepthStencilStateRef& state,
                              uint32_t& stencilRef) const override;

    void SetViewport(const FwGpuViewport& viewport) override;
    FwGpuViewport GetViewport() const override { return m_viewport; }
    void SetScissorRect(int left, int top, int right, int bottom) override;
    void SetRasterizerState(const FwGpuRasterizerStateRef& state) override;
    FwGpuRasterizerStateRef GetRasterizerState() const override { return m_raster; }

    void SetInputLayout(const FwGpuInputLayoutRef& layout) override;
    void SetVertexBuffer(const FwGpuBufferRef& buffer, uint32_t stride, uint32_t offset) override;
    void SetIndexBuffer(const FwGpuBufferRef& buffer, FwGpuFormat format, uint32_t offset) override;
    // Needs no GL call, because the topology is an argument of each draw.
    void SetPrimitiveTopology(FwGpuTopology topology) override { m_topology = topology; }

    void SetVertexShader(const FwGpuShaderRef& shader) override;
    void SetPixelShader(const FwGpuShaderRef& shader) override;
    void SetConstantBuffer(uint32_t slot, const FwGpuBufferRef& buffer) override;

    void ClearRenderTargetView(const FwGpuRtvRef& rtv, const float rgba[4]) override;
    void ClearDepthStencilView(const FwGpuDsvRef& dsv, uint32_t clearFlags, float depth,
                               uint8_t stencil) override;

    void* Map(const FwGpuBufferRef& buffer, FwGpuMap type) override;
    void Unmap(const FwGpuBufferRef& buffer) override;
    void UpdateSubresource(const FwGpuBufferRef& buffer, const void* data,
                           uint32_t byteCount) override;
    void GenerateMips(const FwGpuSrvRef& view) override;

    bool ReadBuffer(const FwGpuBufferRef& buffer, std::vector<uint8_t>& bytes) override;
    bool ReadTexture(const FwGpuTextureRef& texture, std::vector<uint8_t>& rgba) override;

    void Draw(uint32_t vertexCount, uint32_t startVertex) override;
    void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) override;
    void Finish() override;

    // The counters live in the shared block, so the writes FwGlBuffer counts show up here too.
    const FwGpuStats& Stats() const override { return m_shared->stats; }

private:
    // Works on whatever framebuffer the caller has bound to target; a null view detaches that kind
    // of attachment.
    void AttachTargets(GLenum target, const FwGpuView* colour, const FwGpuView* depth);
    // The framebuffer the bound targets live in: ours, or the window's own (0).
    GLuint CurrentFbo() const;
    int TargetHeight() const;
    void ApplyBlend();
    void ApplyDepth();
    void ApplyRaster();
    void ApplyViewport();
    void ApplyInput();
    FwGlProgram* CurrentProgram();
    void BindTextures(const FwGlProgram& program);
    // Settles all deferred state. False means there is no linked program and the draw must be
    // skipped.
    bool PrepareDraw(int32_t baseVertex);

    std::shared_ptr<FwGlShared> m_shared;
    // m_fbo carries the bound targets. m_scratchFbo takes the views that clears and read-backs
    // need, so those leave the attachments of m_fbo alone.
    GLuint m_vao = 0, m_fbo = 0, m_scratchFbo = 0;

    FwGpuRtvRef m_rtv;
    FwGpuDsvRef m_dsv;
    FwGpuBlendStateRef m_blend;
    float m_blendFactor[4] = {1, 1, 1, 1};
    FwGpuDepthStencilStateRef m_depth;
    uint32_t m_stencilRef = 0;
    FwGpuRasterizerStateRef m_raster;
    // This and m_scissor stay as given, counted from the top, because the flipped values change
    // with the target's height.
    FwGpuViewport m_viewport;
    int m_scissor[4] = {0, 0, 0, 0};

    FwGpuInputLayoutRef m_layout;
    FwGpuBufferRef m_vertexBuffer;
    uint32_t m_stride = 0, m_vertexOffset = 0;
    // Starts true because the vertex array has no attribute pointers before the first draw.
    bool m_inputDirty = true;
    int32_t m_appliedBaseVertex = 0;  // ES: vertices the attributes were moved on by
    // One bit per attribute location now enabled in the vertex array; ApplyInput compares it with
    // the new set.
    uint32_t m_enabledAttribs = 0;
    FwGpuBufferRef m_indexBuffer;
    FwGpuFormat m_indexFormat = FwGpuFormat::R32Uint;
    uint32_t m_indexOffset = 0;
    FwGpuTopology m_topology = FwGpuTopology::TriangleList;

    FwGpuShaderRef m_vs, m_ps;
    std::array<FwGpuBufferRef, kGpuConstantSlots> m_constants;
    // What GL has on each unit; 0 forces the next draw to bind.
    std::array<GLuint, kGpuTextureSlots> m_unitTextures{};
    std::array<GLuint, kGpuTextureSlots> m_unitSamplers{};
    // The shared deletion count the two tables above were filled under. When it differs,
    // BindTextures empties them.
    uint64_t m_seenDeletions = 0;

    // A pair that failed to link keeps a null entry, so it is reported once.
    std::map<std::pair<uint64_t, uint64_t>, std::unique_ptr<FwGlProgram>> m_programs;
    // Points into m_programs, whose entries are not removed or replaced once linked, so it stays
    // valid as long as the context. Null when the current pair cannot draw.
    FwGlProgram* m_program = nullptr;
    // Set by both shader setters and cleared by CurrentProgram, which then looks the pair up once
    // for all draws until the next change.
    bool m_programDirty = true;
};

}  // namespace fw
