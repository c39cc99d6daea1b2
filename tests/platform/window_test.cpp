/*
 * Drives a headless window through SDL's own event queue: events are built by hand, pushed, and
 * taken up by the next ProcessMessages call. That call's result, IsOpen and WheelDelta then show
 * what the window made of them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/FwWindow.h"

using namespace fw;

namespace {

SDL_Event KeyDown(SDL_Keycode key)
{
    // Zeroing the event first leaves every field not set here at 0.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event WindowEvent(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Wheel(int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    return e;
}

}  // namespace

TEST(Window, CloseRequestsEndTheLoop)
{
    FwWindow::SetHeadless(true);
    struct Case {
        const char* what;
        SDL_Event event;
    } cases[] = {
        {"close button / Alt+F4", WindowEvent(SDL_WINDOWEVENT_CLOSE)},
        {"quit", SDL_Event{SDL_QUIT}},
    };
    for (auto& c : cases) {
        // A closed window stays closed, so each case gets its own.
        FwWindow window;
        ASSERT_TRUE(window.Create(1280, 720, "BREEZE RIG", "Window")) << c.what;
        // Shows that the window runs on before the push, so the false below comes from the pushed
        // event.
        EXPECT_TRUE(window.ProcessMessages());
        SDL_PushEvent(&c.event);
        EXPECT_FALSE(window.ProcessMessages()) << c.what;
        EXPECT_FALSE(window.IsOpen()) << c.what;
        window.Destroy();  // harmless once gone
    }
}

TEST(Window, OtherKeysAreSwallowedAndTheWheelLastsOneFrame)
{
    FwWindow::SetHeadless(true);
    FwWindow window;
    ASSERT_TRUE(window.Create(1280, 720, "BREEZE RIG", "Window"));
    int w = 0, h = 0;
    SDL_GetWindowSize(window.Handle(), &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_STREQ(SDL_GetWindowTitle(window.Handle()), "BREEZE RIG");

    window.ProcessMessages();  // take what window creation queued
    SDL_Event a = KeyDown(SDLK_a), wheelDown = Wheel(-1), wheelUp = Wheel(2);
    SDL_PushEvent(&a);
    SDL_PushEvent(&wheelUp);
    SDL_PushEvent(&wheelDown);
    EXPECT_TRUE(window.ProcessMessages());
    EXPECT_TRUE(window.IsOpen());
    // One notch is 120, so -1 gives -120; adding up both events would give 120.
    EXPECT_EQ(window.WheelDelta(), -120);  // the last wheel event of the frame
    EXPECT_TRUE(window.ProcessMessages());
    EXPECT_EQ(window.WheelDelta(), 0);
}
