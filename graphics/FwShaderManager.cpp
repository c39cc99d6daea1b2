#include "graphics/FwShaderManager.h"

namespace fw {

void FwShaderManager::Init() {}
void FwShaderManager::Release() {}

FwShaderManager* GetShaderManager()
{
    static FwShaderManager manager;
    return &manager;
}

}  // namespace fw
