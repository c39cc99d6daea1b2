/*
 * Records bindings and keeps the counters of a context that renders nothing. Buffer calls work on
 * the bytes inside each FwNullBuffer, whose m_mapped flag ties Map to Unmap, while draws only test
 * what is bound. Writes and draws are added to the stats block shared with the device.
 */
#include "graphics/null/FwNullContext.h"

#include <algorithm>
#include <cstring>

namespace fw {

namespace {

// An empty reference comes out as null, which the callers test. The cast is unchecked, so the
// buffer has to come from FwNullDevice.
FwNullBuffer* NullBuffer(const FwGpuBufferRef& buffer)
{
    return static_cast<FwNullBuffer*>(buffer.get());
}

}  // namespace

void FwNullContext::SetRenderTargets(const FwGpuRtvRef& rtv, const FwGpuDsvRef& dsv)
{
    m_rtv = rtv;
    m_dsv = dsv;
}

void FwNullContext::GetRenderTargets(FwGpuRtvRef& rtv, FwGpuDsvRef& dsv) const
{
    rtv = m_rtv;
    dsv = m_dsv;
}

void FwNullContext::SetBlendState(const FwGpuBlendStateRef& state, const float*, uint32_t)
{
    m_blend = state;
}

void FwNullContext::SetDepthStencilState(const FwGpuDepthStencilStateRef& state,
                                         uint32_t stencilRef)
{
    m_depth = state;
    m_stencilRef = stencilRef;
}

void FwNullContext::GetDepthStencilState(FwGpuDepthStencilStateRef& state,
                                         uint32_t& stencilRef) const
{
    state = m_depth;
    stencilRef = m_stencilRef;
}

// Bindings are kept, not used: they hold their resources alive as a GL run's would.
void FwNullContext::SetVertexBuffer(const FwGpuBufferRef& buffer, uint32_t, uint32_t)
{
    m_vertexBuffer = buffer;
}

void FwNullContext::SetIndexBuffer(const FwGpuBufferRef& buffer, FwGpuFormat, uint32_t)
{
    m_indexBuffer = buffer;
}

void FwNullContext::SetVertexShader(const FwGpuShaderRef& shader)
{
    // A shader of the wrong stage unbinds the slot instead of keeping the old one, so later draws
    // are not counted.
    m_vs = shader && shader->Stage() == FwGpuStage::Vertex ? shader : nullptr;
}

void FwNullContext::SetPixelShader(const FwGpuShaderRef& shader)
{
    m_ps = shader && shader->Stage() == FwGpuStage::Pixel ? shader : nullptr;
}

void FwNullContext::SetConstantBuffer(uint32_t slot, const FwGpuBufferRef& buffer)
{
    // A slot past the end is ignored, which keeps the array index in range.
    if (slot < kGpuConstantSlots) m_constants[slot] = buffer;
}

void* FwNullContext::Map(const FwGpuBufferRef& buffer, FwGpuMap type)
{
    FwNullBuffer* b = NullBuffer(buffer);
    // A buffer can be mapped once at a time: a second Map gives null until Unmap clears the flag.
    if (!b || b->m_mapped) return nullptr;
    const FwGpuUsage usage = b->Desc().usage;
    // Dynamic buffers accept only WriteDiscard, staging buffers any map type. Default buffers are
    // refused here and written through UpdateSubresource.
    const bool fits = (usage == FwGpuUsage::Dynamic && type == FwGpuMap::WriteDiscard) ||
                      usage == FwGpuUsage::Staging;
    if (!fits) return nullptr;
    b->m_mapped = true;
    return b->Bytes().data();
}

// Counted as the GL context counts them, so tests and benchmarks read the same numbers.
void FwNullContext::Unmap(const FwGpuBufferRef& buffer)
{
    FwNullBuffer* b = NullBuffer(buffer);
    if (!b || !b->m_mapped) return;
    b->m_mapped = false;
    if (b->Desc().usage != FwGpuUsage::Dynamic) return;
    ++m_shared->stats.bufferWrites;
    // The whole buffer counts, however little was written: mapping 256 bytes to change 16 adds
    // 256.
    m_shared->stats.bytesWritten += b->Bytes().size();
}

void FwNullContext::UpdateSubresource(const FwGpuBufferRef& buffer, const void* data,
                                      uint32_t byteCount)
{
    FwNullBuffer* b = NullBuffer(buffer);
    if (!b || b->Desc().usage != FwGpuUsage::Default || !data) return;
    // Clamped to the buffer: 100 bytes sent to a 64-byte buffer copy and count as 64.
    byteCount = std::min(byteCount, b->Desc().byteWidth);
    if (byteCount == 0) return;
    std::memcpy(b->Bytes().data(), data, byteCount);
    ++m_shared->stats.bufferWrites;
    m_shared->stats.bytesWritten += byteCount;
}

bool FwNullContext::ReadBuffer(const FwGpuBufferRef& buffer, std::vector<uint8_t>& bytes)
{
    FwNullBuffer* b = NullBuffer(buffer);
    if (!b) return false;
    bytes = b->Bytes();
    return true;
}

bool FwNullContext::ReadTexture(const FwGpuTextureRef& texture, std::vector<uint8_t>& rgba)
{
    if (!texture || texture->Desc().format != FwGpuFormat::Rgba8Unorm) return false;
    // Four bytes per pixel, so 2x3 gives 24 zeros. The cast comes first so that the product is
    // computed in size_t.
    rgba.assign(static_cast<size_t>(texture->Desc().width) * texture->Desc().height * 4, 0);
    return true;
}

void FwNullContext::Draw(uint32_t vertexCount, uint32_t)
{
    if (vertexCount > 0 && m_vs && m_ps) ++m_shared->stats.draws;
}

void FwNullContext::DrawIndexed(uint32_t indexCount, uint32_t, int32_t)
{
    // Needs an index buffer on top of both shaders. A missing vertex buffer does not stop the
    // count in either draw call.
    if (indexCount > 0 && m_indexBuffer && m_vs && m_ps) ++m_shared->stats.draws;
}

}  // namespace fw
