#pragma once
// A buffer in GL storage; dynamic buffers also keep the CPU copy they are mapped through,
// and staging buffers are that copy alone.

#include <memory>
#include <vector>

#include "graphics/gl/FwGlShared.h"

namespace fw {

class FwGlBuffer : public FwGpuBuffer {
public:
    FwGlBuffer(const FwGpuBufferDesc& desc, std::shared_ptr<FwGlShared> shared);
    ~FwGlBuffer() override;
    FwGlBuffer(const FwGlBuffer&) = delete;
    FwGlBuffer& operator=(const FwGlBuffer&) = delete;

    bool Init(const void* initialData);
    GLuint Name() const { return m_name; }
    std::vector<uint8_t>& Shadow() { return m_shadow; }
    // Sends the CPU copy of a dynamic buffer to the GPU.
    void Upload();
    void Update(const void* data, uint32_t byteCount);
    bool Read(std::vector<uint8_t>& bytes);

    bool m_mapped = false;

private:
    std::shared_ptr<FwGlShared> m_shared;
    GLuint m_name = 0;
    std::vector<uint8_t> m_shadow;
    std::vector<uint8_t> m_uploaded;  // dynamic buffers: what the GPU holds
};

}  // namespace fw
