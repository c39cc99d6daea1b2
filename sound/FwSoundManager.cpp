#include "sound/FwSoundManager.h"

namespace fw {

bool FwSoundManager::Init() { return true; }
void FwSoundManager::Update() {}
void FwSoundManager::Release() {}

FwSoundManager* GetSoundManager()
{
    static FwSoundManager manager;
    return &manager;
}

}  // namespace fw
