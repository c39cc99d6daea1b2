/*
 * Creates a GL sampler object from a description and deletes it while the device lives. Configure
 * does the translation and is static, so the device can apply it to its default sampler too.
 */
#include "graphics/gl/FwGlSampler.h"

#include <algorithm>

#include "graphics/gl/FwGlEnums.h"

namespace fw {

FwGlSampler::FwGlSampler(const FwGpuSamplerDesc& desc, std::shared_ptr<FwGlShared> shared)
    : FwGpuSamplerState(desc), m_shared(std::move(shared))
{
    glGenSamplers(1, &m_name);
    Configure(m_name, desc, m_shared->maxAnisotropy);
}

FwGlSampler::~FwGlSampler()
{
    if (!m_name || !m_shared->alive) return;
    glDeleteSamplers(1, &m_name);
    // Lets holders of cached names notice that this one may return as a different sampler.
    ++m_shared->deletions;
}

void FwGlSampler::Configure(GLuint name, const FwGpuSamplerDesc& desc, float maxAnisotropy)
{
    // Linear across texels and levels, which also serves as the base for anisotropic filtering.
    GLenum minFilter = GL_LINEAR_MIPMAP_LINEAR, magFilter = GL_LINEAR;
    if (desc.filter == FwGpuFilter::MinMagMipPoint) {
        minFilter = GL_NEAREST_MIPMAP_NEAREST;
        magFilter = GL_NEAREST;
    } else if (desc.filter == FwGpuFilter::ComparisonMinMagLinearMipPoint) {
        // Texels still blend linearly; just the mip level is picked as the nearest.
        minFilter = GL_LINEAR_MIPMAP_NEAREST;
    }
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magFilter);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, FwGlAddress(desc.addressU));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, FwGlAddress(desc.addressV));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, FwGlAddress(desc.addressW));
#if !FW_GL_ES
    glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, desc.mipLodBias);
#endif
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, desc.minLod);
    glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, desc.maxLod);
#if !FW_GL_ES
    glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, desc.borderColor);
#endif
    // Other filters keep GL's default of no comparison, so they return the stored depth itself.
    if (desc.filter == FwGpuFilter::ComparisonMinMagLinearMipPoint) {
        glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(name, GL_TEXTURE_COMPARE_FUNC, FwGlComparison(desc.comparison));
    }
    // Clamped at both ends: with a limit of 8, a request for 16 gives 8 and a request for 0 gives
    // 1.
    if (desc.filter == FwGpuFilter::Anisotropic && maxAnisotropy > 0.0f) {
        float wanted = static_cast<float>(std::max(1u, desc.maxAnisotropy));
        glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(wanted, maxAnisotropy));
    }
}

}  // namespace fw
