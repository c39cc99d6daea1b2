#pragma once
// A device and shader manager on a hidden window shared by the whole test program,
// for game tests that draw. Released when the object goes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwWindow.h"

namespace fw::test {

class HeadlessGpu {
public:
    HeadlessGpu()
    {
        static FwWindow* window = [] {
            FwWindow::SetHeadless(true);
            auto* w = new FwWindow;
            if (!w->Create(1280, 720, "BREEZE RIG", "Window")) std::abort();
            return w;
        }();
        std::string error;
        EXPECT_TRUE(GetDirect3D()->Init(*window, 1280, 720, false, error)) << error;
        GetShaderManager()->Init();
    }
    ~HeadlessGpu()
    {
        GetShaderManager()->Release();
        GetDirect3D()->Release();
    }
    HeadlessGpu(const HeadlessGpu&) = delete;
    HeadlessGpu& operator=(const HeadlessGpu&) = delete;

    static FwGpuContext& Context() { return *GetDirect3D()->m_context; }
    static uint64_t Draws() { return Context().Stats().draws; }
};

}  // namespace fw::test
