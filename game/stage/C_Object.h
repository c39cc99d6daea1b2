#pragma once
// The base of everything placed in a stage that draws itself (fans, switches, wind
// switches, wind streaks), and the drawing bracket their glowing parts share.

#include "graphics/FwGpu.h"

namespace fw {

class C_Object {
public:
    virtual void Draw() = 0;

protected:
    // Owners keep concrete lists and delete through the concrete type.
    C_Object() = default;
    ~C_Object() = default;
    C_Object(const C_Object&) = delete;
    C_Object& operator=(const C_Object&) = delete;
};

// Glowing parts are drawn unlit, added onto what is behind them and tested against
// the depth buffer without writing to it, so they never hide one another.
class C_GlowBracket {
public:
    // Makes the object's own pair of blend states (additive and alpha).
    C_GlowBracket();
    // Light off, depth test on and writes off, additive blend.
    void Begin() const;
    // Alpha blend, depth writes back on, light on; the UV offset back to (0, 0) when
    // the object changed it.
    void End(bool resetUVOffset) const;

    FwGpuBlendStateRef addBlend;
    FwGpuBlendStateRef alphaBlend;

private:
    FwGpuDepthStencilStateRef depthNoWrite;
    FwGpuDepthStencilStateRef depthWrite;
};

}  // namespace fw
