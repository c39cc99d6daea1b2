// The window in a browser: the page's canvas, its WebGL 2 context, and keyboard and mouse
// through emscripten's HTML5 callbacks.
#include "platform/FwWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>

#include "platform/FwGamepad.h"
#include "platform/FwInput.h"
#include "platform/FwPicture.h"

// The browser's language tag ("ja", "en-GB"), into out.
EM_JS(void, BreezePreferredLanguage, (char* out, int size), {
    let tag = "";
    if (typeof navigator == "object" && navigator.language) tag = navigator.language;
    stringToUTF8(tag, out, size);
});

namespace fw {

namespace {

constexpr const char* kCanvas = "#canvas";

// What the page's events left for the next frame; they arrive between frames.
struct PageState {
    FwKeySet keys;
    int dx = 0, dy = 0;
    int wheel = 0;
    bool pointerWanted = false;
    bool pointerLocked = false;
    bool focusChanged = false;
    bool focused = true;
    bool left = false;  // the player took the pointer back while the game held it
    int pointerX = -1, pointerY = -1;
    bool clicked = false;  // a click pressed and let go inside one frame still counts
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
};
PageState g_page;
bool g_headless = false;

// A key the game plays with is the game's; the rest (F5, the browser's own F11 and F12, Tab)
// stay the browser's.
bool GameKey(FwKey key)
{
    const FwBindings& b = GetInput().Bindings();
    for (const FwActionInfo& a : ActionTable()) {
        if (a.action == FwAction::Screenshot || a.action == FwAction::Fullscreen) continue;
        for (FwKey k : b[a.action].keys)
            if (k == key) return true;
    }
    return false;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    // Browsers give the pointer back on Escape themselves; this makes sure of it. The key
    // still reaches the game, which pauses: closing the tab is how a page ends.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && std::strcmp(e->code, "Escape") == 0 &&
        g_page.pointerLocked)
        emscripten_exit_pointerlock();
    // By position, so W/A/S/D sit under the same fingers on any layout.
    const FwKey key = KeyFromWebCode(e->code);
    if (key == kKeyNone) return EM_FALSE;
    g_page.keys.Set(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return GameKey(key) ? EM_TRUE : EM_FALSE;  // Space would scroll the page
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void*)
{
    if (!g_page.pointerLocked) {
        // The canvas is scaled by the page; its picture keeps its size.
        double w = 0, h = 0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        const int x = w > 0 ? static_cast<int>(e->targetX * kPictureWidth / w) : -1;
        const int y = h > 0 ? static_cast<int>(e->targetY * kPictureHeight / h) : -1;
        const bool inside = x >= 0 && x < kPictureWidth && y >= 0 && y < kPictureHeight;
        g_page.pointerX = inside ? x : -1;
        g_page.pointerY = inside ? y : -1;
        return EM_FALSE;
    }
    g_page.dx += static_cast<int>(e->movementX);
    g_page.dy += static_cast<int>(e->movementY);
    return EM_TRUE;
}

// Browsers grant pointer lock only inside the player's click.
EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void*)
{
    if (g_page.pointerWanted && !g_page.pointerLocked) emscripten_request_pointerlock(kCanvas, 0);
    if (e->button == 0) {
        g_page.keys.Set(kKeyClick);
        g_page.clicked = true;
    }
    return EM_FALSE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void*)
{
    if (e->button == 0) g_page.keys.Set(kKeyClick, false);
    return EM_FALSE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*)
{
    if (e->deltaY != 0) g_page.wheel += e->deltaY < 0 ? 120 : -120;
    return EM_TRUE;
}

EM_BOOL OnPointerLock(int, const EmscriptenPointerlockChangeEvent* e, void*)
{
    // Losing it while the game still wants it is the player leaving: the game pauses.
    if (g_page.pointerLocked && !e->isActive && g_page.pointerWanted) g_page.left = true;
    g_page.pointerLocked = e->isActive;
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*)
{
    g_page.focused = type == EMSCRIPTEN_EVENT_FOCUS;
    g_page.focusChanged = true;
    // Keys released while the page was away never report it.
    if (!g_page.focused) g_page.keys = FwKeySet();
    return EM_FALSE;
}

// The first pad the browser maps to its standard layout (which it shows a page only after
// a button was pressed on it), read as the desktop reads one.
bool ReadGamepad(FwGamepadState& pad)
{
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return false;
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent e;
        if (emscripten_get_gamepad_status(i, &e) != EMSCRIPTEN_RESULT_SUCCESS) continue;
        if (!e.connected || std::strcmp(e.mapping, "standard") != 0) continue;
        if (e.numAxes < 4 || e.numButtons < 6) continue;
        pad.leftX = static_cast<float>(e.axis[0]);
        pad.leftY = static_cast<float>(e.axis[1]);
        pad.rightX = static_cast<float>(e.axis[2]);
        pad.rightY = static_cast<float>(e.axis[3]);
        // The standard layout's buttons, by their place in it.
        static const FwPadButton kStandard[] = {kPadA,
                                                kPadB,
                                                kPadX,
                                                kPadY,
                                                kPadLeftShoulder,
                                                kPadRightShoulder,
                                                kPadLeftTrigger,
                                                kPadRightTrigger,
                                                kPadBack,
                                                kPadStart,
                                                kPadLeftStick,
                                                kPadRightStick,
                                                kPadDpadUp,
                                                kPadDpadDown,
                                                kPadDpadLeft,
                                                kPadDpadRight,
                                                kPadGuide};
        for (int b = 0; b < e.numButtons && b < 17; ++b)
            if (e.digitalButton[b]) pad.buttons |= PadBit(kStandard[b]);
        return true;
    }
    return false;
}

}  // namespace

void FwWindow::SetHeadless(bool headless) { g_headless = headless; }
bool FwWindow::Headless() { return g_headless; }

FwWindow::~FwWindow() { Destroy(); }

bool FwWindow::Create(int width, int height, const std::string&, const std::string&)
{
    // The drawing buffer keeps the game's size; the page scales the canvas to fit.
    if (emscripten_set_canvas_element_size(kCanvas, width, height) != EMSCRIPTEN_RESULT_SUCCESS) {
        std::fprintf(stderr, "no canvas to draw on\n");
        return false;
    }
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                      OnMouseMove);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouseDown);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouseUp);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, OnWheel);
    emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                              OnPointerLock);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, OnFocus);
    emscripten_set_focus_callback(window, nullptr, EM_TRUE, OnFocus);
    m_created = true;
    return true;
}

bool FwWindow::IsOpen() const { return m_created && !m_closed; }

bool FwWindow::ProcessMessages()
{
    FwInput& input = GetInput();
    input.BeginFrame();
    if (g_page.focusChanged) {
        g_page.focusChanged = false;
        input.OnFocusChanged(g_page.focused);
    }
    if (g_page.left) {
        g_page.left = false;
        input.OnPlayerLeft();
    }
    input.OnPointer(g_page.pointerX, g_page.pointerY);
    input.OnMouseMotion(g_page.dx, g_page.dy);
    g_page.dx = g_page.dy = 0;
    m_wheelDelta = g_page.wheel;
    g_page.wheel = 0;
    FwKeySet keys = g_page.keys;
    if (g_page.clicked) keys.Set(kKeyClick);
    g_page.clicked = false;
    uint32_t buttons = 0;
    FwGamepadState pad;
    if (g_page.focused && ReadGamepad(pad)) {
        buttons = FwGamepadButtons(pad);
        int dx = 0, dy = 0;
        FwGamepadLook(pad, m_lookCarry, dx, dy);
        if (dx != 0 || dy != 0) input.OnMouseMotion(dx, dy);
    }
    input.SetLiveKeys(keys, buttons);
    input.EndPump();
    return true;
}

// The browser's own F11 makes the page fullscreen.
void FwWindow::SetFullscreen(bool on) { m_fullscreen = on; }

bool FwWindow::TakeScreenshotRequest()
{
    const bool asked = m_screenshotAsked;
    m_screenshotAsked = false;
    return asked;
}

void FwWindow::Close() { m_closed = true; }

void FwWindow::Destroy()
{
    if (g_page.gl) {
        emscripten_webgl_destroy_context(g_page.gl);
        g_page.gl = 0;
    }
    m_glContext = nullptr;
    m_created = false;
}

bool FwWindow::CreateGLContext(int, int, std::string& error)
{
    if (!m_created) {
        error = "no window";
        return false;
    }
    if (g_page.gl) return true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The game draws into its own targets and copies the picture out: the page's buffer
    // needs no depth, alpha or smoothing of its own.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    g_page.gl = emscripten_webgl_create_context(kCanvas, &attributes);
    if (g_page.gl <= 0) {
        g_page.gl = 0;
        error = "this browser gives no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(g_page.gl);
    m_glContext = &g_page;
    return true;
}

// The browser shows the canvas when the frame's callback returns.
void FwWindow::SwapBuffers() {}

void FwWindow::DrawableSize(int& width, int& height) const
{
    width = height = 0;
    if (m_created) emscripten_get_canvas_element_size(kCanvas, &width, &height);
}

// The page has one context, made by CreateGLContext, and WebGL 2 or nothing.
bool FwWindow::CreateAnyGLContext() { return false; }

void FwWindow::DeleteGLContext() {}

void FwSetRelativePointer(bool on)
{
    g_page.pointerWanted = on;
    // Taking it waits for the next click; giving it back needs none.
    if (!on && g_page.pointerLocked) emscripten_exit_pointerlock();
}

std::string FwPreferredLanguage()
{
    char tag[64] = {0};
    BreezePreferredLanguage(tag, static_cast<int>(sizeof tag));
    return tag;
}

// The page shows it over the canvas, where a player looks.
void FwShowMessageBox(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    const std::string line = caption + ": " + text;
    EM_ASM(
        {
            if (Module.onFatal) Module.onFatal(UTF8ToString($0));
        },
        line.c_str());
}

}  // namespace fw
