#pragma once
// One GPU buffer with its size and usage: vertex, index and constant buffers.

#include <cstdint>

#include "graphics/FwGpu.h"

namespace fw {

class FwBuffer {
public:
    // Releases what it held first. A constant buffer must be a multiple of 16 bytes.
    bool Create(uint32_t bindFlags, uint32_t byteWidth, FwGpuUsage usage, const void* initialData);
    // Dynamic: replaces the contents (more bytes than fit, or no data: all zeros instead).
    // Default: replaces the first min(count, size) bytes. Immutable: nothing.
    void Write(const void* data, uint32_t count);
    void Release();

    const FwGpuBufferRef& Buffer() const { return m_buffer; }
    uint32_t Size() const { return m_size; }
    FwGpuUsage Usage() const { return m_usage; }

private:
    void WriteMapped(const void* data, uint32_t count, FwGpuMap type);

    FwGpuBufferRef m_buffer;
    uint32_t m_size = 0;
    FwGpuUsage m_usage = FwGpuUsage::Default;
};

}  // namespace fw
