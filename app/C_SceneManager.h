#pragma once
// Holds the current scene and switches to a requested one at the start of a step.

#include "app/C_Scene.h"

namespace fw {

class C_SceneManager {
public:
    C_SceneManager() = default;
    C_SceneManager(const C_SceneManager&) = delete;
    C_SceneManager& operator=(const C_SceneManager&) = delete;
    ~C_SceneManager()
    {
        DropPending();
        delete m_current;
    }

    void SetNextScene(C_Scene* scene)
    {
        if (scene == m_next) return;
        // A request that is replaced before it becomes current would leak.
        DropPending();
        m_next = scene;
    }

    void Step(bool draw = true)
    {
        if (m_next != m_current) {
            delete m_current;
            m_current = m_next;
        }
        if (m_current) m_current->Frame(draw);
    }

    C_Scene* Current() const { return m_current; }
    C_Scene* Next() const { return m_next; }

private:
    void DropPending()
    {
        if (m_next != m_current) delete m_next;
        m_next = m_current;
    }

    C_Scene* m_current = nullptr;
    C_Scene* m_next = nullptr;
};

}  // namespace fw
