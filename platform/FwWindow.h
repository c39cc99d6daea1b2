#pragma once
// The game's single window, with the OpenGL context the renderer draws into: an SDL2 window
// on the desktop (platform/sdl), the page's canvas in a browser (platform/web).

#include <string>

struct SDL_Window;

namespace fw {

class FwWindow {
public:
    FwWindow() = default;
    FwWindow(const FwWindow&) = delete;
    FwWindow& operator=(const FwWindow&) = delete;
    ~FwWindow();

    // Offscreen video driver: no window on screen, rendering still works.
    static void SetHeadless(bool headless);
    static bool Headless();

    bool Create(int width, int height, const std::string& title, const std::string& className);
    // False once the window has been closed (close button, Alt+F4, or the game quitting).
    bool ProcessMessages();
    void Destroy();

    bool IsOpen() const;
    SDL_Window* Handle() const { return m_hwnd; }
    int WheelDelta() const { return m_wheelDelta; }

    // The renderer's context; the window keeps it alive until Destroy.
    bool CreateGLContext(int major, int minor, std::string& error);
    // Any context the display will give (compatibility, the oldest version), to learn what
    // it offers when 3.3 core was refused; false when there is none. DeleteGLContext drops it.
    bool CreateAnyGLContext();
    void DeleteGLContext();
    void SwapBuffers();
    void DrawableSize(int& width, int& height) const;
    // F11 and Alt+Enter toggle a borderless fullscreen window.
    void SetFullscreen(bool on);
    bool Fullscreen() const { return m_fullscreen; }
    // True once after F12 was pressed.
    bool TakeScreenshotRequest();
    // The game quits (Escape on the title, Quit game): the run ends after this frame.
    void RequestClose() { Close(); }
    // A page is left by closing its tab; only a desktop game offers to quit.
    static constexpr bool CanQuit()
    {
#ifdef __EMSCRIPTEN__
        return false;
#else
        return true;
#endif
    }

private:
    // The player closed the window: it disappears at once, but the window and its GL
    // context live on until Destroy, so the renderer can still release what it holds.
    void Close();

    SDL_Window* m_hwnd = nullptr;  // none in a browser
    bool m_created = false;
    bool m_closed = false;
    bool m_fullscreen = false;
    void* m_gamepad = nullptr;  // the SDL game controller playing, if any
    float m_lookCarry[2] = {0, 0};
    bool m_screenshotAsked = false;
    void* m_glContext = nullptr;
    int m_wheelDelta = 0;
};

// Start-up failures: printed on stderr and, where a display exists, shown in a box.
void FwShowMessageBox(const std::string& caption, const std::string& text);
// The language the page's browser prefers ("ja", "en-GB"); empty on the desktop, where the
// locale of the environment says it.
std::string FwPreferredLanguage();

}  // namespace fw
