#pragma once
// The process-wide holder of the scene manager, the space latch and the caches.
// Each model, texture and sound effect is loaded once per exact path string and
// kept until exit, failures included, so a missing file is tried only once.

#include <map>
#include <memory>
#include <string>

#include "app/C_SceneManager.h"

namespace fw {

class FwModel;
class FwTexture;
class FwSoundEffect;

class FwGameSystem {
public:
    FwGameSystem();
    FwGameSystem(const FwGameSystem&) = delete;
    FwGameSystem& operator=(const FwGameSystem&) = delete;
    // Sound effects, then textures, then models, then the scene.
    ~FwGameSystem();

    // Never null; callers keep the pointer and never delete it.
    FwModel* GetModel(const std::string& path);
    FwTexture* GetTexture(const std::string& path);
    std::shared_ptr<FwSoundEffect> GetSoundEffect(const std::string& path);
    // Forgets every cached file, so the next request loads it again (tests that change
    // the folder Data/ is read from, or start the sound engine, use it).
    void ClearCaches();

    C_SceneManager m_sceneManager;
    // Set while Space is held across a scene change, so one press is not read twice.
    bool m_spaceLatch = false;

private:
    // Released in reverse: sound effects, textures, models.
    std::map<std::string, std::unique_ptr<FwModel>> m_models;
    std::map<std::string, std::shared_ptr<FwTexture>> m_textures;
    std::map<std::string, std::shared_ptr<FwSoundEffect>> m_soundEffects;
};

FwGameSystem* GetGameSystem();

}  // namespace fw
