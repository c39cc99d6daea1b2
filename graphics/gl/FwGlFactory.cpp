/*
 * Brings up GL on a window: context first, then the device, then optional debug output, then the
 * rendering context, with one FwGlShared block joining them. When a step fails, the version found
 * is kept for FoundApiVersion. The swap chain is made afterwards from the device's block.
 */
#include "graphics/gl/FwGlFactory.h"

#include <cstdio>
#include <string>

#include "graphics/gl/FwGlContext.h"
#include "graphics/gl/FwGlDevice.h"
#include "graphics/gl/FwGlSwapChain.h"
#include "platform/FwWindow.h"

namespace fw {

namespace {

#if FW_GL_ES
// Browsers report GL errors in their own console.
void EnableDebugOutput() {}
#else
// GL calls this itself, so it must keep the GLAPIENTRY calling convention.
void GLAPIENTRY PrintDebugMessage(GLenum, GLenum, GLuint, GLenum severity, GLsizei,
                                  const GLchar* message, const void*)
{
    if (severity != GL_DEBUG_SEVERITY_NOTIFICATION) std::fprintf(stderr, "GL: %s\n", message);
}

void EnableDebugOutput()
{
    if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_KHR_debug")) return;
    glEnable(GL_DEBUG_OUTPUT);
    // Messages then arrive inside the GL call that caused them, so a breakpoint in the callback
    // shows the caller on the stack.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(PrintDebugMessage, nullptr);
}
#endif

// "3.0", or "ES 3.0": what the current context offers.
std::string CurrentVersion()
{
#if FW_GL_ES
    return "ES 3.0";
#else
    const int v = epoxy_gl_version();
    // The number splits by ten: 46 becomes "4.6".
    return (epoxy_is_desktop_gl() ? "" : "ES ") + std::to_string(v / 10) + "." +
           std::to_string(v % 10);
#endif
}

}  // namespace

bool FwGlFactory::CreateDevice(bool debug, std::unique_ptr<FwGpuDevice>& device,
                               std::unique_ptr<FwGpuContext>& context)
{
    std::string error;
    // Drops the version left by an earlier failed attempt.
    m_found.clear();
    if (!m_window.CreateGLContext(3, 3, error)) {
        // Only to tell the player which version there is instead.
        if (m_window.CreateAnyGLContext()) {
            m_found = CurrentVersion();
            m_window.DeleteGLContext();
        }
        return false;
    }
    auto shared = std::make_shared<FwGlShared>();
    auto glDevice = std::make_unique<FwGlDevice>(shared);
    if (!glDevice->Init()) {
        m_found = CurrentVersion();
        return false;
    }
    if (debug) EnableDebugOutput();
    auto glContext = std::make_unique<FwGlContext>(shared);
    glContext->Init();
    // The outputs are assigned last, so a failure leaves the caller's pointers as they were.
    device = std::move(glDevice);
    context = std::move(glContext);
    return true;
}

std::unique_ptr<FwGpuSwapChain> FwGlFactory::CreateSwapChain(FwGpuDevice& device,
                                                             const FwGpuSwapChainDesc& desc)
{
    // Unchecked cast: the device must be a FwGlDevice.
    auto& glDevice = static_cast<FwGlDevice&>(device);
    auto swapChain = std::make_unique<FwGlSwapChain>(m_window, glDevice.Shared());
    if (!swapChain->Init(device, desc)) return nullptr;
    return swapChain;
}

}  // namespace fw
