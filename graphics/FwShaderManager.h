#pragma once

namespace fw {

class FwShaderManager {
public:
    void Init();
    void Release();
};

FwShaderManager* GetShaderManager();

}  // namespace fw
