#pragma once
// A hidden window shared by the whole test program, and a fresh device and shader manager
// for every test, with helpers to draw and to read the back buffer back.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwWindow.h"

namespace fw::test {

using Rgba = std::array<int, 4>;

// The hidden window with the GL context every test program draws into.
FwWindow& SharedWindow();

class GpuTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FwDirect3D& D3d() { return *GetDirect3D(); }
    FwGpuContext& Context() { return *GetDirect3D()->m_context; }
    FwGpuDevice& Device() { return *GetDirect3D()->m_device; }
    FwShaderManager& Shaders() { return *GetShaderManager(); }

    void Clear(Rgba colour, float depth = 1.0f);
    // Reads the whole back buffer; pixels are then addressed from the top-left corner.
    void ReadScreen();
    Rgba Pixel(int x, int y) const;
    // The rectangle [left, right) x [top, bottom) of pixels that differ from colour.
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Box&) const = default;
    };
    Box BoundsOfPixelsOtherThan(Rgba colour) const;

    // The camera as the identity: effect vertices are then in clip space.
    void UseIdentityCamera();
    // A triangle strip square of half-size half at depth z, in one colour.
    static std::array<FwEffectVertex, 4> EffectQuad(float half, float z, float4 colour);
    void DrawEffect(const std::array<FwEffectVertex, 4>& quad, const FwTexture* texture,
                    const float4x4& world = {});

    std::vector<uint8_t> m_screen;
    int m_width = 0, m_height = 0;
};

// A texture from RGBA8 bytes, rows top first.
std::shared_ptr<FwTexture> MakeTexture(int width, int height, const std::vector<uint8_t>& rgba);
// A 1x1 float texture holding exactly these values.
std::shared_ptr<FwTexture> MakeFloatTexel(float r, float g, float b, float a);
std::string TempPath(const std::string& name);

inline void PrintTo(const Rgba& c, std::ostream* os)
{
    *os << "(" << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << ")";
}

// Each channel within tolerance.
::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance = 1);

}  // namespace fw::test
