#pragma once
// The benchmarks' hidden 1280 x 720 window with the game's device and shaders on it.

#include <cstdlib>
#include <string>

#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwWindow.h"

namespace fw::bench {

// Aborts when no device can be made: there is nothing to measure then.
inline void StartGpu(FwWindow& window)
{
    FwWindow::SetHeadless(true);
    std::string error;
    if (!window.Create(1280, 720, "BREEZE RIG", "Window") ||
        !GetDirect3D()->Init(window, 1280, 720, false, error))
        std::abort();
    GetShaderManager()->Init();
}

}  // namespace fw::bench
