/*
 * A lookup adds an empty slot on a miss and fills it before loading, so later calls find the same
 * object whatever the load returned.
 */
#include "assets/FwGameSystem.h"

#include "assets/FwModel.h"
#include "graphics/FwTexture.h"
#include "sound/FwSoundEffect.h"

namespace fw {

// Defined here, where the cached classes are complete types, as the maps' owning pointers need.
FwGameSystem::FwGameSystem() = default;
FwGameSystem::~FwGameSystem() = default;

FwModel* FwGameSystem::GetModel(const std::string& path)
{
    auto& model = m_models[path];
    if (!model) {
        model = std::make_unique<FwModel>();
        model->Load(path);
    }
    return model.get();
}

FwTexture* FwGameSystem::GetTexture(const std::string& path)
{
    auto& texture = m_textures[path];
    if (!texture) {
        texture = std::make_shared<FwTexture>();
        texture->Load(path, false, false, false);
    }
    return texture.get();
}

std::shared_ptr<FwSoundEffect> FwGameSystem::GetSoundEffect(const std::string& path)
{
    auto& effect = m_soundEffects[path];
    if (!effect) {
        effect = std::make_shared<FwSoundEffect>();
        effect->Load(path);
    }
    return effect;
}

// Pointers from GetModel and GetTexture dangle after this; a sound effect lives on while a caller
// shares it.
void FwGameSystem::ClearCaches()
{
    m_soundEffects.clear();
    m_textures.clear();
    m_models.clear();
}

FwGameSystem* GetGameSystem()
{
    static FwGameSystem system;
    return &system;
}

}  // namespace fw
