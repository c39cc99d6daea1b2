#pragma once
// The process-wide holder of the scene manager, the space latch and the caches.

#include "app/C_SceneManager.h"

namespace fw {

class FwGameSystem {
public:
    C_SceneManager m_sceneManager;
    // Set while Space is held across a scene change, so one press is not read twice.
    bool m_spaceLatch = false;
};

FwGameSystem* GetGameSystem();

}  // namespace fw
