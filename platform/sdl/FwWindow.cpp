#include "platform/FwWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/FwGamepad.h"
#include "platform/FwInput.h"
#include "platform/FwPicture.h"
#include "platform/FwUserFolders.h"

namespace fw {

namespace {
bool g_headless = false;

FwKeySet LiveKeys()
{
    // FwKey is the USB usage number, as SDL's scancodes are.
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    FwKeySet keys;
    for (const FwKeyInfo& k : KeyTable())
        if (state[k.key]) keys.Set(k.key);
    // Alt+Enter is fullscreen, not a choice in a menu.
    if (SDL_GetModState() & KMOD_ALT) {
        keys.Set(kKeyReturn, false);
        keys.Set(kKeyKeypadEnter, false);
    }
    if (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) keys.Set(kKeyClick);
    return keys;
}

FwGamepadState ReadPad(SDL_GameController* pad)
{
    auto axis = [pad](SDL_GameControllerAxis a) {
        return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
    };
    FwGamepadState state;
    state.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
    state.leftY = axis(SDL_CONTROLLER_AXIS_LEFTY);
    state.rightX = axis(SDL_CONTROLLER_AXIS_RIGHTX);
    state.rightY = axis(SDL_CONTROLLER_AXIS_RIGHTY);
    state.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    state.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // SDL's buttons A to D-pad right come in the order of FwPadButton's.
    for (int b = SDL_CONTROLLER_BUTTON_A; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b)
        if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)))
            state.buttons |= PadBit(static_cast<FwPadButton>(b));
    return state;
}

// Window coordinates to the picture's, through the letterbox the picture is shown in.
void PointerOnPicture(SDL_Window* window, int x, int y, int& px, int& py)
{
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const FwRect box = FwLetterbox(w, h, kPictureWidth, kPictureHeight);
    px = py = -1;
    if (box.width <= 0 || box.height <= 0) return;
    const int u = (x - box.x) * kPictureWidth / box.width,
              v = (y - box.y) * kPictureHeight / box.height;
    if (u < 0 || u >= kPictureWidth || v < 0 || v >= kPictureHeight) return;
    px = u;
    py = v;
}
}  // namespace

void FwWindow::SetHeadless(bool headless) { g_headless = headless; }
bool FwWindow::Headless() { return g_headless; }

FwWindow::~FwWindow() { Destroy(); }

bool FwWindow::Create(int width, int height, const std::string& title, const std::string&)
{
    if (g_headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A pad is optional: without the subsystem the game plays on the keyboard.
    if (!g_headless && !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    // With no display SDL falls back to drivers that show nothing: a player would get a game
    // running where nobody can see it. Only a headless run, or one that asked, may use them.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!g_headless && !SDL_getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr,
                     "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY "
                     "leads to one); --headless runs without a display\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | (g_headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    // The picture keeps its size and is scaled to whatever size the player gives the window.
    if (!g_headless) flags |= SDL_WINDOW_RESIZABLE;
    // Client area at the top-left corner of the screen, as the game always had it.
    m_hwnd = SDL_CreateWindow(title.c_str(), 0, 0, width, height, flags);
    // A video driver without OpenGL still gets its window; the renderer then reports that
    // it has no device, as it would on a machine without a usable graphics driver.
    if (!m_hwnd)
        m_hwnd = SDL_CreateWindow(title.c_str(), 0, 0, width, height, flags & ~SDL_WINDOW_OPENGL);
    if (!m_hwnd) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool FwWindow::IsOpen() const { return m_hwnd != nullptr && !m_closed; }

bool FwWindow::ProcessMessages()
{
    m_wheelDelta = 0;
    FwInput& input = GetInput();
    input.BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Close();
                return false;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    Close();
                    return false;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.OnFocusChanged(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.OnFocusChanged(false);
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) input.OnPointer(-1, -1);
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))
                    SetFullscreen(!m_fullscreen);
                break;
            case SDL_MOUSEWHEEL: {
                int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                m_wheelDelta = notches * 120;
                break;
            }
            case SDL_MOUSEMOTION: {
                input.OnMouseMotion(e.motion.xrel, e.motion.yrel);
                int px = -1, py = -1;
                PointerOnPicture(m_hwnd, e.motion.x, e.motion.y, px, py);
                input.OnPointer(px, py);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // Plugged in while playing, or present at start: the newest one plays.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    m_gamepad = pad;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (m_gamepad &&
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                        static_cast<SDL_GameController*>(m_gamepad))) == e.cdevice.which) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(m_gamepad));
                    m_gamepad = nullptr;
                }
                break;
            default:
                break;
        }
    }
    const FwKeySet keys = IsOpen() ? LiveKeys() : FwKeySet();
    uint32_t buttons = 0;
    if (m_gamepad && IsOpen()) {
        const FwGamepadState state = ReadPad(static_cast<SDL_GameController*>(m_gamepad));
        buttons = FwGamepadButtons(state);
        int dx = 0, dy = 0;
        FwGamepadLook(state, m_lookCarry, dx, dy);
        if (dx != 0 || dy != 0) input.OnMouseMotion(dx, dy);
    }
    input.SetLiveKeys(keys, buttons);
    input.EndPump();
    if (input.Pressed(FwAction::Fullscreen)) SetFullscreen(!m_fullscreen);
    if (input.Pressed(FwAction::Screenshot)) m_screenshotAsked = true;
    return true;
}

void FwWindow::SetFullscreen(bool on)
{
    // Borderless over the whole desktop: no mode change, quick to leave again.
    if (m_hwnd && SDL_SetWindowFullscreen(m_hwnd, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        m_fullscreen = on;
}

bool FwWindow::TakeScreenshotRequest()
{
    const bool asked = m_screenshotAsked;
    m_screenshotAsked = false;
    return asked;
}

void FwWindow::Close()
{
    if (m_hwnd) SDL_HideWindow(m_hwnd);
    m_closed = true;
}

void FwWindow::Destroy()
{
    if (m_gamepad) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(m_gamepad));
        m_gamepad = nullptr;
    }
    if (m_glContext) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_glContext));
        m_glContext = nullptr;
    }
    if (m_hwnd) {
        SDL_DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
}

bool FwWindow::CreateGLContext(int major, int minor, std::string& error)
{
    if (!m_hwnd) {
        error = "no window";
        return false;
    }
    if (m_glContext) return true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    m_glContext = SDL_GL_CreateContext(m_hwnd);
    if (!m_glContext) {
        error = SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(m_hwnd, static_cast<SDL_GLContext>(m_glContext));
    SDL_GL_SetSwapInterval(0);  // the frame loop paces, not the display
    return true;
}

bool FwWindow::CreateAnyGLContext()
{
    if (!m_hwnd || m_glContext) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    m_glContext = SDL_GL_CreateContext(m_hwnd);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    if (m_glContext) SDL_GL_MakeCurrent(m_hwnd, static_cast<SDL_GLContext>(m_glContext));
    return m_glContext != nullptr;
}

void FwWindow::DeleteGLContext()
{
    if (!m_glContext) return;
    SDL_GL_MakeCurrent(m_hwnd, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_glContext));
    m_glContext = nullptr;
}

void FwWindow::SwapBuffers()
{
    if (m_hwnd) SDL_GL_SwapWindow(m_hwnd);
}

void FwWindow::DrawableSize(int& width, int& height) const
{
    width = height = 0;
    if (m_hwnd) SDL_GL_GetDrawableSize(m_hwnd, &width, &height);
}

void FwSetRelativePointer(bool on)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

std::string FwPreferredLanguage() { return {}; }

void FwShowMessageBox(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // A box needs a display and someone to click it; headless runs only print.
    if (!g_headless && SDL_getenv("DISPLAY") && !SDL_getenv("CI"))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace fw
