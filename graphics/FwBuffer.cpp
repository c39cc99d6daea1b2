/*
 * Creates a GPU buffer and refills it by the route its usage allows. Create records the size and
 * usage, and Write later picks between mapping, a direct update and doing nothing from them. A
 * buffer that was not created has no handle, and writes to it return early.
 */
#include "graphics/FwBuffer.h"

#include <cstring>

#include "graphics/FwDirect3D.h"

namespace fw {

// Size and usage are set after the device call succeeds, so a failed Create leaves Size() at 0 and
// the old buffer gone.
bool FwBuffer::Create(uint32_t bindFlags, uint32_t byteWidth, FwGpuUsage usage,
                      const void* initialData)
{
    Release();
    if (bindFlags == kGpuBindConstantBuffer && byteWidth % 16 != 0) return false;
    FwGpuDevice* device = GetDirect3D()->m_device.get();
    if (!device) return false;
    FwGpuBufferDesc desc;
    desc.byteWidth = byteWidth;
    desc.usage = usage;
    desc.bindFlags = bindFlags;
    if (usage == FwGpuUsage::Dynamic) desc.cpuAccessFlags = kGpuCpuWrite;
    if (usage == FwGpuUsage::Staging) {
        // A staging buffer is not bound to the pipeline, so the caller's bind flags are dropped.
        desc.cpuAccessFlags = kGpuCpuRead | kGpuCpuWrite;
        desc.bindFlags = 0;
    }
    m_buffer = device->CreateBuffer(desc, initialData);
    if (!m_buffer) return false;
    m_usage = usage;
    m_size = byteWidth;
    return true;
}

void FwBuffer::Write(const void* data, uint32_t count)
{
    FwGpuContext* context = GetDirect3D()->m_context.get();
    if (!m_buffer || !context) return;
    switch (m_usage) {
        case FwGpuUsage::Dynamic:
            WriteMapped(data, count, FwGpuMap::WriteDiscard);
            break;
        case FwGpuUsage::Staging:
            WriteMapped(data, count, FwGpuMap::ReadWrite);
            break;
        case FwGpuUsage::Default:
            // Never read past the caller's bytes, even when they are fewer than the buffer's.
            context->UpdateSubresource(m_buffer, data, count);
            break;
        case FwGpuUsage::Immutable:
            break;
    }
}

void FwBuffer::WriteMapped(const void* data, uint32_t count, FwGpuMap type)
{
    FwGpuContext* context = GetDirect3D()->m_context.get();
    void* mapped = context->Map(m_buffer, type);
    if (!mapped) return;
    // With count 0 nothing is copied, but the map still happens, and a discard then leaves the
    // contents undefined.
    if (count > 0) {
        if (data && count <= m_size)
            std::memcpy(mapped, data, count);
        else
            std::memset(mapped, 0, m_size);
    }
    context->Unmap(m_buffer);
}

void FwBuffer::Release()
{
    m_buffer.reset();
    m_size = 0;
    m_usage = FwGpuUsage::Default;
}

}  // namespace fw
