#pragma once
// One wind streak: a point that drifts with the stage wind and curls slowly, drawn as
// a textured ribbon along its last 50 positions that fades out over 100 updates.

#include <array>
#include <memory>

#include "game/stage/C_Object.h"
#include "graphics/FwBuffer.h"
#include "graphics/FwEffectShader.h"
#include "graphics/FwGpu.h"
#include "math/FwMath.h"

namespace fw {

class C_Random;
class FwTexture;

// What each wind direction (1..4) does; null for any other number.
struct WindDirectionInfo {
    float3 force;  // per frame, handed to the player
    float3 step;   // a streak's local move per update
    bool acrossZ;  // the ribbon's width lies on the streak's local Z axis
};
const WindDirectionInfo* WindDirectionOf(int direction);

class C_Wind final : public C_Object {
public:
    static constexpr int kTrailLength = 50;
    static constexpr int kVertexCount = 2 * kTrailLength;
    static constexpr float kCurlRadians = 0.00349066f;  // 0.2 degrees per update
    static constexpr float kTurnStep = 5.0f;            // degrees per update after a change
    static constexpr float kTurnYaw = 90.0f;

    using Trail = std::array<float4x4, kTrailLength>;
    using Ribbon = std::array<FwEffectVertex, kVertexCount>;

    // Draws the curl axis from random. A direction outside 1..4 gives a streak that
    // stays where it is, its ribbon across local X.
    C_Wind(int direction, float3 position, C_Random& random);
    ~C_Wind();

    // Move, curl, rebuild the ribbon from the trail, fade.
    void Update(int direction);
    void Draw() override;

    // False while the shader would drop every pixel: before the first update and once
    // the ribbon has faded out.
    bool CanShow() const;
    // Draw in three steps, so the manager can draw many streaks in one blend bracket:
    // additive blend, effect shader, texture and world; the ribbon; alpha blend.
    void BeginDraw() const;
    void DrawRibbon() const;
    void EndDraw() const;

    // Read-only views for the trace and the tests.
    const float4x4& Current() const { return current; }
    const float4x4& Curl() const { return curl; }
    const float4x4& Step() const { return step; }
    const float4x4& SpawnStep() const { return spawnStep; }
    const Trail& TrailMatrices() const { return trail; }
    const Ribbon& Vertices() const { return vertices; }
    float Alpha() const { return alpha; }
    bool AcrossZ() const { return acrossZ; }
    const FwTexture* Texture() const { return windTexture; }
    const FwBuffer& VertexBuffer() const { return vertexBuffer; }

private:
    void RebuildRibbon();

    FwGpuBlendStateRef addBlend;
    FwGpuBlendStateRef alphaBlend;
    FwBuffer vertexBuffer;
    FwTexture* windTexture = nullptr;
    float4x4 curl;
    Trail trail;
    float alpha = 1.0f;
    bool acrossZ = false;
    float4x4 current;
    float4x4 step;
    float4x4 spawnStep;
    // What was last written to vertexBuffer; all zero (alpha 0) before the first update.
    Ribbon vertices{};
};

}  // namespace fw
