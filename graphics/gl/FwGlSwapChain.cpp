#include "graphics/gl/FwGlSwapChain.h"

#include "graphics/gl/FwGlTexture.h"
#include "platform/FwUserFolders.h"
#include "platform/FwWindow.h"

namespace fw {

FwGlSwapChain::FwGlSwapChain(FwWindow& window, std::shared_ptr<FwGlShared> shared)
    : m_window(window), m_shared(std::move(shared))
{
}

FwGlSwapChain::~FwGlSwapChain()
{
    if (m_readFbo && m_shared->alive) glDeleteFramebuffers(1, &m_readFbo);
}

bool FwGlSwapChain::Init(FwGpuDevice& device, const FwGpuSwapChainDesc& desc)
{
    FwGpuTextureDesc t;
    if (!FwGpuBackBufferDesc(desc, t)) return false;
    m_backBuffer = device.CreateTexture2D(t, nullptr);
    if (!m_backBuffer) return false;
#if FW_GL_ES
    // In a browser the copy into the page's canvas costs as much as drawing a small world, so
    // a picture whose world is drawn smaller goes straight there. Window framebuffers count
    // rows from the top, so a sprite placed on a half pixel lands a row away from where the
    // back buffer has it: the desktop, where the copy is cheap, keeps to the back buffer.
    t.bindFlags = kGpuBindRenderTarget;
    FwGlTextureFormat format;
    if (FwGlTextureFormatOf(t.format, t.bindFlags, format)) {
        auto window = std::make_shared<FwGlTexture>(t, format, m_shared);
        window->MakeWindow();
        m_windowBuffer = window;
    }
#endif
    glGenFramebuffers(1, &m_readFbo);
    return true;
}

FwGpuTextureRef FwGlSwapChain::GetBuffer(uint32_t index)
{
    return index == 0 ? m_backBuffer : nullptr;
}

FwGpuTextureRef FwGlSwapChain::GetWindowBuffer()
{
    if (!m_windowBuffer) return nullptr;
    int width = 0, height = 0;
    m_window.DrawableSize(width, height);
    const FwGpuTextureDesc& desc = m_windowBuffer->Desc();
    const bool same =
        width == static_cast<int>(desc.width) && height == static_cast<int>(desc.height);
    return same ? m_windowBuffer : nullptr;
}

void FwGlSwapChain::Present(uint32_t, uint32_t flags)
{
    if (!(flags & kGpuPresentWindowBuffer)) Blit();
    m_window.SwapBuffers();
}

void FwGlSwapChain::Blit()
{
    int width = 0, height = 0;
    m_window.DrawableSize(width, height);
    if (width <= 0 || height <= 0) return;
    GLint drawFbo = 0, readFbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    const auto& texture = static_cast<const FwGlTexture&>(*m_backBuffer);
    const GLint w = static_cast<GLint>(texture.Desc().width);
    const GLint h = static_cast<GLint>(texture.Desc().height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.Name(),
                           0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = width == w && height == h;
    const FwRect box = FwLetterbox(width, height, w, h);
    if (!same) {
        // The bars around the picture are black.
        const GLfloat black[4] = {0, 0, 0, 1};
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearBufferfv(GL_COLOR, 0, black);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
    }
    glBlitFramebuffer(0, 0, w, h, box.x, box.y, box.x + box.width, box.y + box.height,
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace fw
