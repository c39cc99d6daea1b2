/*
 * Allocates a 2D texture's GL storage one mip level at a time, with optional starting pixels, and
 * frees it on destruction. The constructor makes no GL call, so Init has to run with a context
 * current before Name is of use.
 */
#include "graphics/gl/FwGlTexture.h"

#include <algorithm>

namespace fw {

FwGlTexture::FwGlTexture(const FwGpuTextureDesc& desc, const FwGlTextureFormat& glFormat,
                         std::shared_ptr<FwGlShared> shared)
    : FwGpuTexture2D(desc), m_shared(std::move(shared)), m_glFormat(glFormat)
{
}

FwGlTexture::~FwGlTexture()
{
    if (!m_name || !m_shared->alive) return;
    glDeleteTextures(1, &m_name);
    ++m_shared->deletions;
}

bool FwGlTexture::Init(const FwGpuSubresourceData* initialData)
{
    // Binding on the scratch unit leaves the other units' textures in place.
    glActiveTexture(GL_TEXTURE0 + kGlScratchUnit);
    glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool ok = true;
    for (uint32_t level = 0; ok && level < Desc().mipLevels; ++level)
        ok = UploadLevel(level, initialData ? &initialData[level] : nullptr);
    // Unpack state belongs to the context, so a row length left set would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(Desc().mipLevels) - 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    return ok && glGetError() == GL_NO_ERROR;
}

bool FwGlTexture::UploadLevel(uint32_t level, const FwGpuSubresourceData* data)
{
    // Sizes halve but stop at 1: 256x64 at level 7 is 2x1.
    const GLsizei w = std::max(1u, Desc().width >> level);
    const GLsizei h = std::max(1u, Desc().height >> level);
    const void* pixels = data && !IsDepth() ? data->data : nullptr;
    // The device has checked the pitch (FwGpuInitialDataValid).
    GLint rowLength = 0;
    // GL counts row length in pixels: a 1024-byte pitch at 4 bytes per pixel gives 256.
    if (pixels && data->rowPitch != 0)
        rowLength = static_cast<GLint>(data->rowPitch / FwGpuFormatBytes(Desc().format));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexImage2D(GL_TEXTURE_2D, level, m_glFormat.internalFormat, w, h, 0, m_glFormat.format,
                 m_glFormat.type, pixels);
    return true;
}

}  // namespace fw
