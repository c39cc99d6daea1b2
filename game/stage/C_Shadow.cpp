/*
 * Draws one textured square from a vertex buffer filled once in the constructor; moving the shadow
 * changes only its world matrix.
 */
#include "game/stage/C_Shadow.h"

#include "assets/FwGameSystem.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "graphics/FwTexture.h"

namespace fw {

namespace {

// Half the side, so the square measures 2.6 by 2.6.
constexpr float kHalf = 1.3f;
constexpr float4 kShade{1, 1, 1, 0.5f};

}  // namespace

C_Shadow::C_Shadow()
    : quad{{{{-kHalf, 0, kHalf}, {0, 0}, kShade},
            {{kHalf, 0, kHalf}, {0, 1}, kShade},
            {{-kHalf, 0, -kHalf}, {1, 0}, kShade},
            {{kHalf, 0, -kHalf}, {1, 1}, kShade}}}
{
    shadowTexture = GetGameSystem()->GetTexture("Data/Texture/Shadow/Shadow.png");
    vertexBuffer.Create(kGpuBindVertexBuffer, sizeof(quad), FwGpuUsage::Default, quad.data());
}

void C_Shadow::Draw()
{
    FwGpuContext* context = GetDirect3D()->m_context.get();
    if (!context || !vertexBuffer.Buffer()) return;
    FwEffectShader& shader = GetShaderManager()->m_effectShader;
    shader.SetToDevice();
    shader.SetWorldMatrix(shadowWorld);
    shader.WriteObject();
    context->SetVertexBuffer(vertexBuffer.Buffer(), sizeof(FwEffectVertex), 0);
    // The strip makes two triangles sharing the edge between the second and third vertices, so the
    // quad's corner order matters.
    context->SetPrimitiveTopology(FwGpuTopology::TriangleStrip);
    // Without a texture, null clears the slot so that an earlier draw's texture is not used.
    context->SetShaderResource(0, shadowTexture ? shadowTexture->m_srv : nullptr);
    context->Draw(4, 0);
}

}  // namespace fw
