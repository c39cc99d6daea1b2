#pragma once

#include "app/C_Scene.h"

namespace fw {

// The first scene. Shows nothing yet beyond the frame's clear.
class C_TitleScene : public C_Scene {
public:
    C_TitleScene();
    ~C_TitleScene() override;
};

}  // namespace fw
