#pragma once
// A GL sampler object made from a sampler description.

#include <memory>

#include "graphics/gl/FwGlShared.h"

namespace fw {

class FwGlSampler : public FwGpuSamplerState {
public:
    FwGlSampler(const FwGpuSamplerDesc& desc, std::shared_ptr<FwGlShared> shared);
    ~FwGlSampler() override;
    FwGlSampler(const FwGlSampler&) = delete;
    FwGlSampler& operator=(const FwGlSampler&) = delete;

    GLuint Name() const { return m_name; }
    // Sets the parameters of any sampler object (also the shared default one).
    static void Configure(GLuint name, const FwGpuSamplerDesc& desc, float maxAnisotropy);

private:
    std::shared_ptr<FwGlShared> m_shared;
    GLuint m_name = 0;
};

}  // namespace fw
