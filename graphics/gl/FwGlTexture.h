#pragma once
// A 2D texture in GL storage. Its levels are limited to the ones it has
// (GL_TEXTURE_MAX_LEVEL), so a texture without mipmaps is complete for any sampler.

#include <memory>

#include "graphics/gl/FwGlEnums.h"
#include "graphics/gl/FwGlShared.h"

namespace fw {

class FwGlTexture : public FwGpuTexture2D {
public:
    // desc has its real mip count; glFormat is its GL format.
    FwGlTexture(const FwGpuTextureDesc& desc, const FwGlTextureFormat& glFormat,
                std::shared_ptr<FwGlShared> shared);
    ~FwGlTexture() override;
    FwGlTexture(const FwGlTexture&) = delete;
    FwGlTexture& operator=(const FwGlTexture&) = delete;

    bool Init(const FwGpuSubresourceData* initialData);
    // Stands for the window's default framebuffer: no GL texture of its own.
    void MakeWindow() { m_window = true; }
    bool IsWindow() const { return m_window; }
    GLuint Name() const { return m_name; }
    const FwGlTextureFormat& GlFormat() const { return m_glFormat; }
    bool IsDepth() const { return m_glFormat.attachment != GL_COLOR_ATTACHMENT0; }

private:
    bool UploadLevel(uint32_t level, const FwGpuSubresourceData* data);

    std::shared_ptr<FwGlShared> m_shared;
    FwGlTextureFormat m_glFormat;
    GLuint m_name = 0;
    bool m_window = false;
};

}  // namespace fw
