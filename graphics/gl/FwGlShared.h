#pragma once
// What the GL device and context share: helper objects, capabilities and the counters.

#include "graphics/FwGpu.h"
#include "graphics/gl/FwGlApi.h"

namespace fw {

struct FwGlShared {
    // False once the device is gone: resources still referenced elsewhere then skip their
    // GL deletes (the context takes them with it).
    bool alive = true;
    bool clipControl = false;
    float maxAnisotropy = 0.0f;  // 0: no anisotropic filtering
    GLint maxTextureSize = 0;
    GLuint nullTexture = 0;     // 1x1 (0, 0, 0, 0): what an empty texture slot samples
    GLuint zeroBuffer = 0;      // zeros: what an empty constant slot reads
    GLuint defaultSampler = 0;  // linear clamp: what an empty sampler slot samples with
    // Counts deleted textures and samplers: a name cached as bound may have been reissued.
    uint64_t deletions = 0;
    FwGpuStats stats;
};

// Texture unit the device uses to create and update textures, out of the slots' way.
constexpr GLuint kGlScratchUnit = kGpuTextureSlots;
constexpr GLsizeiptr kGlZeroBufferBytes = 4096;

}  // namespace fw
